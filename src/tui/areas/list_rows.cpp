/*
 * Works out how many rows of a directory list fit, places them for the pointer, and builds the
 * marks and count columns those rows share.
 */
#include "tui/areas/list_rows.hpp"

#include <algorithm>

#include "tui/core/density.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

void rowWindow::size(Model& m, int room, int count) {
  rowH = m.geo.readerW > 0 ? 1 : 2;
  gap = rowH == 2 ? threadGap(m) : 0;
  // The last row needs no gap below it, so one gap is added before dividing: room 11, rowH 2 and
  // gap 1 give 12 / 3 = 4 rows.
  fit = std::max((std::max(room, 1) + gap) / (rowH + gap), 1);
  cursor = clamp(cursor, count);
  offset = windowFrom(offset, cursor, fit, count);
}

std::optional<listItems> windowItems(int count, int cursor, int offset, int fit, int rowH, int gap) {
  if (count == 0) return std::nullopt;
  auto it = cursorItems(count, offset, fit, rowH, gap, cursor);
  it.top = 1;
  return it;
}

std::vector<seg> subMark(bool own, const std::string& via, const Theme& th) {
  if (own) return {styled("[+]", th.Accent)};
  if (!via.empty()) return {styled("[~]", th.Dim)};
  return {styled("[ ]", th.Accent)};
}

colSpec threadsCol(int yields) { return {.least = 7, .yields = yields, .align = colAlign::right, .role = &Theme::Dim}; }

colSpec lastCol(int yields) {
  return {.least = 4, .yields = yields, .align = colAlign::right, .role = &Theme::Dim, .gap = 2};
}

std::vector<seg> countHead(int threadsW, int lastW, const Theme& th) {
  std::string head;
  if (threadsW > 0) head = " threads";
  // After the threads, two blanks match the gap in lastCol; alone, the heading starts one blank
  // in.
  if (lastW > 0) head += (threadsW > 0 ? "  " : " ") + padLeft("last", lastW);
  if (head.empty()) return {};
  return {styled(std::move(head), th.Dim)};
}

}  // namespace nuvrel::tui
