#include "tui/areas/list_rows.hpp"

#include <algorithm>

#include "tui/core/density.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

void rowWindow::size(Model& m, int room, int count) {
  rowH = m.geo.readerW > 0 ? 1 : 2;
  gap = rowH == 2 ? threadGap(m) : 0;
  fit = std::max((std::max(room, 1) + gap) / (rowH + gap), 1);
  cursor = clamp(cursor, count);
  offset = windowFrom(offset, cursor, fit, count);
}

std::optional<listItems> rowWindow::drawn(int count) {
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

std::vector<seg> countCols(const std::string& threads, const std::string& last, const Theme& th) {
  return {styled(" " + padLeft(threads, 7) + "  " + padLeft(last, 4), th.Dim)};
}

}  // namespace nuvrel::tui
