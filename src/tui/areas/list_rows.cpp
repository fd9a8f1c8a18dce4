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

std::vector<seg> countCols(const std::string& threads, const std::string& last, const Theme& th) {
  return {styled(" " + padLeft(threads, 7) + "  " + padLeft(last, 4), th.Dim)};
}

std::vector<seg> spareRight(const std::vector<seg>& left, std::vector<seg> right, int w) {
  const int need = segsWidth(left) + segsWidth(right) - w;
  if (need <= 0 || right.empty()) return right;
  std::string& lead = right.front().s;
  const int pad = static_cast<int>(std::min(lead.find_first_not_of(' '), lead.size()));
  lead.erase(0, static_cast<size_t>(std::clamp(pad - 1, 0, need)));
  return right;
}

}  // namespace nuvrel::tui
