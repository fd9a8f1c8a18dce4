/*
 * Sets lines in by two blanks before cutting them, so the indent counts toward `w`.
 */
#include "tui/writing/writing.hpp"

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

lines indentLines(const lines& lines, int w) {
  tui::lines out;
  out.reserve(lines.size());
  for (const styledLine& l : lines) out.push_back(clampLine(blankLine(2) + l, w));
  return out;
}

}  // namespace nuvrel::tui
