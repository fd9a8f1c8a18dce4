#include "tui/problems/problems.hpp"

#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

std::string feedbackTag(const std::optional<feedbackRow>& f) {
  if (!f) return {};
  const std::string& s = f->Status;
  if (s == "fixed") return f->Version.empty() ? "[fixed]" : "[fixed " + f->Version + "]";
  if (s == "wont_do") return "[won't do]";
  if (s == "duplicate") return f->Dup > 0 ? "[dup #" + std::to_string(f->Dup) + "]" : "[duplicate]";
  if (s == "in_progress") return "[in progress]";
  return "[" + s + "]";
}

std::string feedbackWords(const feedbackRow& f) {
  if (f.Status == "fixed") return f.Version.empty() ? "fixed" : "fixed in " + f.Version;
  if (f.Status == "wont_do") return "won't do";
  if (f.Status == "duplicate") return f.Dup > 0 ? "a duplicate of #" + std::to_string(f.Dup) : "a duplicate";
  if (f.Status == "in_progress") return "in progress";
  return f.Status;
}

std::string feedbackWords(const std::optional<feedbackRow>& f) { return f ? feedbackWords(*f) : std::string(); }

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
