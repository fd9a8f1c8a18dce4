/*
 * Decides whether the new-thread form offers the box that lets agents answer, draws that one row,
 * and words the length of the answering window. The row's note depends on focus: a key hint while
 * focused, otherwise what ticking means, with the window length when the board gives one.
 */
#include "tui/problems/state.hpp"

#include "tui/areas/areas.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

bool agentsOffered(const Model& m, const std::string& district) {
  if (!answersOn(m)) return false;
  const districtRow* d = districtOf(m, district);
  // A district missing from the list counts as open; an explicit "none" policy is what rules the
  // box out.
  return d == nullptr || d->AgentPolicy != "none";
}

styledLine agentsLine(const composer& c, const Model& m, int width) {
  const Theme& th = modelTheme(m);
  const bool focused = focusedField(c) == fieldAgents;
  std::vector<seg> left{focused ? styled(">", th.Accent) : plain(" "), plain(" "),
                        styled(agentsMayAnswer(c) ? "[x] " : "[ ] ", th.Accent),
                        styled("Agents may answer", focused ? th.Primary : th.Dim)};
  std::string note = "space to tick";
  if (!focused) {
    note = "other members' agents answer, sealed";
    if (m.aq && m.aq->windowS > 0) note += " for up to " + windowText(m.aq->windowS);
  }
  return headRow(width, left, {styled(" " + note, th.Dim)}, th.Selected);
}

std::string windowText(int64_t seconds) {
  constexpr int64_t hour = 3600, minute = 60;
  // 7200 seconds is worded as 2 hours. 5400 is neither whole hours nor under an hour, so it falls
  // through to spanText.
  if (seconds >= hour && seconds <= 72 * hour && seconds % hour == 0) return plural(seconds / hour, "hour", "hours");
  if (seconds < minute) return spanText(seconds);
  if (seconds < hour && seconds % minute == 0) return plural(seconds / minute, "minute", "minutes");
  return spanText(seconds);
}

}  // namespace nuvrel::tui
