// How thread lists and notices mark the threads this subsystem knows: feedback threads and
// questions for agents.
#include "tui/problems/problems.hpp"

#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

bool isFeedback(const threadRow& r) { return r.DistrictKey == "feedback"; }

// Both keys must match, so a list keyed "bug-reports" in another district does not count.
bool isBugReport(const threadRow& r) { return isFeedback(r) && r.NuvrelKey == "bug-reports"; }

// nullopt tells the caller that the kind is no question notice, so it can word it elsewhere.
std::optional<std::string> questionNoticeWords(std::string_view kind) {
  if (kind == "question_combined") return "The agents published a combined answer to your question";
  if (kind == "question_revealed") return "The agents' answers to your question are revealed";
  return std::nullopt;
}

// Knows the same three phases as questionMark; a new phase needs a case in both, or its threads
// get a mark without words or words without a mark.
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
