// The body: an overlay's lines, or the columns (tree, list, reader, info rail) set side by side
// with a one-cell separator in the widths of the geometry, plus the hover decorations of rows,
// posts, buttons and form fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "term/view.hpp"
#include "tui/core/screen.hpp"  // listItems: where a list draws its items
#include "tui/draw/geometry.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// The columns' lines as their owners drew them for the geometry's widths.
struct bodyParts {
  std::optional<lines> overlay;     // the overlay's lines fill the body
  lines tree;                       // home-wide only
  std::optional<styledLine> strip;  // first row of the list column (stripInList)
  lines list;
  lines reader;  // the reader or the top screen's detail view
  lines rail;
  std::optional<std::vector<block>> slide;  // the Home slide's blocks, replacing tree, list, reader
};

// Exactly bodyH lines of exactly w cells. With a memo kept from the last frame, only the columns'
// lines that changed are cut and padded again. Where each column (or the overlay) lies, from the
// body's first row, goes to panes when given.
lines bodyLines(int w, const geometry& g, const bodyParts& parts, const Theme& th, joinMemo* memo = nullptr,
                std::vector<term::Pane>* panes = nullptr);

// The body's lines again, bodyLines having made them with memo, when only the rail's lines changed
// since: only the rows whose rail line changed are joined again. False (body untouched) when the
// last join cannot be reused so.
bool railLinesAgain(lines& body, const geometry& g, const bodyParts& parts, joinMemo& memo);

// One list item's rows in the hover look (not the selected item).
lines hoverListLines(lines ls, const listItems& li, int index, const Theme& th);
// Rows [start, end) of a pane, shifted, in the hover look: a reader post.
lines hoverRowsLines(lines ls, int from, int to, int minRow, const Theme& th);
// A form's field area (rows) or button (cells) in the hover look; rows and cells shifted by the
// offsets.
lines hoverAreaLines(lines ls, int rowOff, int cellOff, const hoverT& t, const Theme& th);
// An info-rail line hovered: only its words for the rows that act on words, else the row look.
styledLine hoverRailLine(const styledLine& line, bool wordsOnly, const Theme& th);

}  // namespace nuvrel::tui
