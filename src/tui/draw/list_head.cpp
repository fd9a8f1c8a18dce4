/*
 * Turns a list's load state into the dim, wrapped lines that stand in for its rows.
 */
#include "tui/draw/list_head.hpp"

#include <algorithm>

#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

styledLine loadingLine(int w, const Theme& th) { return textLine(w, kLoadingText, th.Dim); }

lines headLines(const std::vector<std::string>& texts, int w, const Theme& th, int indent) {
  // With w 20 and indent 2, text wraps to 18 cells, so blanks and text together fill 20.
  const int room = std::max(w - indent, 1);
  lines out;
  for (const std::string& text : texts) {
    if (text.empty()) {
      out.push_back(blankLine(w));
      continue;
    }
    for (styledLine& l : wrapStyled(text, room, th.Dim)) out.push_back(indent > 0 ? blankLine(indent) + l : std::move(l));
  }
  return out;
}

lines headOf(const listHead& h, int w, const Theme& th) {
  // Once loaded is set, failed is ignored and only empty decides.
  if (!h.loaded) return h.failed ? headLines({h.failText}, w, th) : lines{loadingLine(w, th)};
  if (h.empty) return headLines(h.emptyText, w, th);
  return {};
}

}  // namespace nuvrel::tui
