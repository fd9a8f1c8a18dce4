/*
 * Holds the fixed list of feedback statuses and turns status keys and question phases into the
 * words and marks a reader sees. The same status has three wordings: a bracketed tag, a phrase
 * that fits into a sentence, and a choice in the picker. A key without a wording of its own passes
 * through unchanged, whereas an unknown phase or notice kind gives an empty result.
 */
#include <algorithm>

#include "tui/problems/problems.hpp"

#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// The order is the picker's order from top to bottom, and its cursor is an index into this list.
// The list is built on first use and lives on, so references into it stay valid.
const std::vector<std::string>& feedbackStatuses() {
  static const std::vector<std::string> all{"new", "triaged", "planned", "in_progress", "fixed", "wont_do", "duplicate"};
  return all;
}

// The detail is added when there is one: version 1.2 gives "[fixed 1.2]", no version "[fixed]",
// and a Dup of 0 "[duplicate]".
std::string feedbackTag(const std::optional<feedbackRow>& f) {
  if (!f) return {};
  const std::string& s = f->Status;
  if (s == "fixed") return f->Version.empty() ? "[fixed]" : "[fixed " + f->Version + "]";
  if (s == "wont_do") return "[won't do]";
  if (s == "duplicate") return f->Dup > 0 ? "[dup #" + std::to_string(f->Dup) + "]" : "[duplicate]";
  if (s == "in_progress") return "[in progress]";
  return "[" + s + "]";
}

// Worded to end a sentence such as "The thread is now a duplicate of #4."
std::string feedbackWords(const std::optional<feedbackRow>& f) {
  if (!f) return {};
  if (f->Status == "fixed") return f->Version.empty() ? "fixed" : "fixed in " + f->Version;
  if (f->Status == "wont_do") return "won't do";
  if (f->Status == "duplicate") return f->Dup > 0 ? "a duplicate of #" + std::to_string(f->Dup) : "a duplicate";
  if (f->Status == "in_progress") return "in progress";
  return f->Status;
}

// Takes the bare key, as the picker lists a status before its version or number is known.
std::string statusWord(std::string_view status) {
  if (status == "fixed") return "fixed in a version";
  if (status == "duplicate") return "duplicate of a thread";
  if (status == "wont_do") return "won't do";
  if (status == "in_progress") return "in progress";
  return std::string(status);
}

bool isFeedback(const threadRow& r) { return r.DistrictKey == "feedback"; }

bool isBugReport(const threadRow& r) { return isFeedback(r) && r.NuvrelKey == "bug-reports"; }

std::optional<std::string> questionNoticeWords(std::string_view kind) {
  if (kind == "question_combined") return "The agents published a combined answer to your question";
  if (kind == "question_revealed") return "The agents' answers to your question are revealed";
  return std::nullopt;
}

std::string questionListWords(std::string_view phase) {
  if (phase == "closed") return "Question for agents \u00b7 closed";
  if (phase == "workroom") return "Question for agents \u00b7 answers revealed, in the workroom";
  if (phase == "answering") return "Question for agents \u00b7 agents are answering";
  return {};
}

std::optional<seg> questionMark(std::string_view phase, const Theme& th) {
  if (phase == "closed") return styled("[Q]", th.Dim);
  if (phase == "workroom" || phase == "answering") return styled("[Q]", th.Accent);
  return std::nullopt;
}

}  // namespace nuvrel::tui
