/*
 * Builds the body from an overlay, or from blocks joined side by side, and repaints finished lines
 * in the hover look. A full join with a memo leaves its state there, and a later rail-only pass
 * reads that state to rejoin just the last block, so bodyLines must have run with the same memo
 * first. The hover functions take the lines by value and hand back the altered copy.
 */
#include "tui/draw/body.hpp"

#include <algorithm>

namespace nuvrel::tui {

namespace {

constexpr int kIndent = 2;

}  // namespace

lines bodyLines(int w, const geometry& g, const bodyParts& parts, const Theme& th, joinMemo* memo,
                std::vector<term::Pane>* panes) {
  int h = std::max(0, g.bodyH);
  if (panes != nullptr) panes->clear();
  if (parts.overlay) {
    lines out = fillLines(*parts.overlay, h);
    for (auto& l : out) l = exactly(l, w);
    if (panes != nullptr && w > 0 && h > 0) panes->push_back({0, 0, h, w});
    return out;
  }
  std::vector<block> blocks;
  if (parts.slide) {
    blocks = *parts.slide;
  } else {
    if (g.homeWide) blocks.push_back({g.treeCell, parts.tree});
    if (g.listW > 0) {
      lines list;
      if (g.stripInList && parts.strip) list.push_back(*parts.strip);
      list.insert(list.end(), parts.list.begin(), parts.list.end());
      blocks.push_back({g.listCell, std::move(list)});
    }
    if (g.readerW > 0) blocks.push_back({g.readerCell, parts.reader, g.multi ? kIndent : 0});
  }
  // Pushed last because railLinesAgain takes the memo's last block for the rail.
  if (g.railW > 0) blocks.push_back({g.railCell, parts.rail, kIndent});
  const styledLine sep = textLine(1, "│", th.Chrome);
  lines out = joinCols(h, sep, blocks, memo);
  if (panes != nullptr) {
    // Each block then a one-cell separator, cut at the terminal's edge.
    for (int x = 0; const auto& b : blocks) {
      // With w = 80, blocks of 30 and 60 give panes at cells 0 and 31, the second cut to 49.
      if (const int bw = std::min(b.w, w - x); bw > 0 && h > 0) panes->push_back({0, x, h, bw});
      x += b.w + 1;
    }
  }
  int total = blocks.empty() ? 0 : static_cast<int>(blocks.size()) - 1;
  for (const auto& b : blocks) total += b.w;
  if (total != w) {  // the Home slide's blocks, or a layout narrower than the terminal
    for (auto& l : out) l = exactly(l, w);
    // With no rows in the memo railLinesAgain returns false, so these refitted lines are not
    // patched from a join they differ from.
    if (memo != nullptr) memo->rows.clear();  // its lines are not the join's
  }
  return out;
}

bool railLinesAgain(lines& body, const geometry& g, const bodyParts& parts, joinMemo& memo) {
  // The rail is the last block, and the body's lines are the last join's (the blocks fill the width).
  if (g.railW <= 0 || parts.overlay || memo.rows.empty() || memo.ws.empty()) return false;
  if (memo.ws.back() != g.railCell || memo.indents.back() != kIndent) return false;
  return rejoinBlock(body, memo.ws.size() - 1, parts.rail, memo);
}

lines hoverListLines(lines lines, const listItems& li, int index, const Theme& th) {
  if (li.count <= 0 || index == li.cur || index < li.first || index >= li.count) return lines;
  // With top 2, first 5, rowH 2 and gap 1, index 7 starts at 2 + 2 * 3 = 8 and covers rows 8 and
  // 9; the gap row stays plain.
  int start = li.top + (index - li.first) * (li.rowH + li.gap);
  return hoverRowsLines(std::move(lines), start, start + li.rowH, 0, th);
}

lines hoverRowsLines(lines lines, int from, int to, int minRow, const Theme& th) {
  for (int r = std::max(from, minRow); r < to; ++r) {
    // A range partly outside the lines is clipped here, so callers may pass shifted rows
    // unchecked.
    if (r < 0 || r >= static_cast<int>(lines.size())) continue;
    lines[static_cast<size_t>(r)] = hoverRow(lines[static_cast<size_t>(r)], th);
  }
  return lines;
}

lines hoverAreaLines(lines lines, int rowOff, int cellOff, const hoverT& t, const Theme& th) {
  if (t.kind == hoverKind::field) return hoverRowsLines(std::move(lines), t.y0 + rowOff, t.y1 + rowOff, 0, th);
  if (t.kind == hoverKind::button) {
    int r = t.y0 + rowOff;
    if (r >= 0 && r < static_cast<int>(lines.size())) {
      auto& l = lines[static_cast<size_t>(r)];
      l = hoverCells(l, cellOff + t.x0, cellOff + t.x1, th);
    }
  }
  return lines;
}

styledLine hoverRailLine(const styledLine& line, bool wordsOnly, const Theme& th) {
  if (!wordsOnly) return hoverRow(line, th);
  // The stripped text only measures where the words end; the styled line itself is repainted, from
  // cell 0 and without its trailing blanks.
  std::string text = stripEscapes(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return hoverCells(line, 0, widthOf(text), th);
}

}  // namespace nuvrel::tui
