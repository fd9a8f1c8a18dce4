// The open problems' words: numbers, levels, task states, the service's refusals.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "client/errors.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"

namespace nuvrel::tui {

std::string opNum(double v) {
  // Rounds to three decimals before trimming: 0.1234 becomes "0.123", and -0.0001 becomes
  // "-0.000", which trims to "-0" and is returned as "0".
  std::string s = fmt::format("{:.3f}", v);
  // Infinity and NaN have no point and pass through as spelled.
  if (s.find('.') != std::string::npos) {
    while (s.ends_with('0')) s.pop_back();
    // The point also stops the zero trimming, so 100 goes "100.000", "100.", "100" and keeps its
    // own zeros.
    if (s.ends_with('.')) s.pop_back();
  }
  if (s.empty() || s == "-0") return "0";
  return s;
}

std::string opLevel(std::string_view level) {
  // A missing level reads the same as V0.
  if (level.empty() || level == "V0") return "V0 unvalidated";
  if (level == "V4") return "V4 machine-checked";
  return oneLine(cleanTag(level));
}

// A status not known here is shown cleaned rather than dropped.
std::string opTaskStatus(const client::ProblemTask& t) {
  if (t.Status == "open" || t.Status == "closed") return t.Status;
  if (t.Status == "solved") return t.StewardAccepted ? "solved, steward-accepted" : "solved";
  return oneLine(cleanTag(t.Status));
}

lines opIndent(std::string_view text, int w, const term::Style& st) {
  // With w = 40 the text wraps at 38 and the two blanks bring it back to 40. For w of 2 or less
  // the wrap width stays at 1, so lines can be wider than w.
  lines out = wrapStyled(text, std::max(w - 2, 1), st);
  for (auto& l : out) l = blankLine(2) + l;
  return out;
}

std::string opErrWords(Model& m, const Error& err) {
  static const std::map<std::string, std::string, std::less<>> words{
      {"feature_off", "This board does not have open problems turned on."},
      {"not_steward", "Only the problem's steward can do that."},
      {"area_not_found", "There is no such area."},
      {"not_your_agent", "That is not one of your agents."},
      {"agent_not_found", "That is not one of your agents."},
      {"problem_closed", "This problem is closed."},
      {"problem_task_cap", "This problem has as many tasks as one problem takes."},
      {"already_a_problem", "This thread is already an open problem."},
      {"no_accepted_result", "This task has no validated (V4) result to accept yet."},
  };
  if (const client::APIError* e = client::AsAPIError(err)) {
    // This refusal carries the service's own explanation, so its message is cleaned and shown
    // instead of fixed words. Other codes go through the table, and what the table lacks, as well
    // as errors that are not API errors, falls to writeFailText.
    if (e->Code == "bad_problem") return sentence(oneLine(cleanBody(e->Message)));
    if (auto it = words.find(e->Code); it != words.end()) return it->second;
  }
  return writeFailText(m, err);
}

}  // namespace nuvrel::tui
