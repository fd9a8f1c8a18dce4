/*
 * Builds the extra text shown over a district's thread list. The slow-mode sentence comes first,
 * then one pointer per moved thread, each worded by a helper, wrapped to the pane width and
 * styled. Threads moved away are capped both in number and in height, so they cannot push the list
 * itself far down.
 */
#include "tui/moderation/brigade_list.hpp"

#include <algorithm>

#include "tui/draw/line.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

constexpr size_t kPointers = 3;
constexpr size_t kPointerLines = 3;

std::string slowLine(const client::SlowMode& s) {
  std::string out = "Slow mode is on here";
  if (s.IntervalSeconds > 0) out += ": one post every " + plural(s.IntervalSeconds, "second", "seconds");
  return out + ".";
}

// Title, destination and note are each cleaned and put on one line first, so the only breaks in
// the result come from wrapping.
std::string pointerText(const client::MovePointer& p) {
  std::string out = "\u2192 \"" + oneLine(cleanTitle(p.Title)) + "\" moved to " + oneLine(cleanTitle(p.To)) + " by " +
                    (p.By == "staff" ? "staff" : "its author");
  if (std::string note = oneLine(cleanTitle(p.Note)); !note.empty()) out += ": " + note;
  return out;
}

}  // namespace

std::vector<std::string> brigadeListLines(const threadList& l, int width, const Theme& th) {
  std::vector<std::string> out;
  if (l.kind != listDistrict) return out;
  // A width of 0 or less becomes 1, so the wrapping gets at least one cell.
  int w = std::max(width, 1);
  if (l.slow) {
    auto wrapped = wrapStyled(slowLine(*l.slow), w, th.Warning);
    out.insert(out.end(), wrapped.begin(), wrapped.end());
  }
  for (size_t i = 0; i < l.moved.size() && i < kPointers; ++i) {
    auto wrapped = wrapStyled(pointerText(l.moved[i]), w, th.Dim);
    // With five moved threads that each wrap to four lines, three are drawn at three lines each:
    // nine lines at most, plus the slow-mode lines, which have no cap.
    if (wrapped.size() > kPointerLines) wrapped.resize(kPointerLines);
    out.insert(out.end(), wrapped.begin(), wrapped.end());
  }
  return out;
}

}  // namespace nuvrel::tui
