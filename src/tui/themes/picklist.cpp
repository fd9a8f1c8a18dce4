#include "tui/themes/picklist.hpp"

#include <algorithm>

#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

lines pickList::window(int n, int rows, const rowFunc& row) {
  if (cursor < offset) offset = cursor;
  rows = std::max(std::min(rows, n), 1);
  if (cursor >= offset + rows) offset = cursor - rows + 1;
  offset = std::clamp(offset, 0, std::max(n - rows, 0));
  lines out;
  for (int i = offset; i < offset + rows && i < n; ++i) out.push_back(row(i));
  listRows = static_cast<int>(out.size());
  return out;
}

namespace {

// The narrowest the detail beside the list is let become: the theme's sample screen needs it.
constexpr int detailMin = 60;

}  // namespace

styledLine pickRow(int w, bool selected, std::vector<seg> pieces, size_t give, const term::Style& sel) {
  if (give < pieces.size() && segsWidth(pieces) > w) {
    const bool blankBefore = give > 0 && pieces[give - 1].s == " ";
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(give - (blankBefore ? 1 : 0)),
                 pieces.begin() + static_cast<std::ptrdiff_t>(give + 1));
  }
  return row(w, selected, pieces, {}, sel);
}

lines pickList::layout(const Model& m, int w, int h, std::string_view intro, const listFunc& list,
                       const detailFunc& detail, int wantW) {
  w = std::max(w, 1);
  lines out = wrapStyled(oneLine(intro), w, modelTheme(m).Dim);
  out.emplace_back();
  listTop = static_cast<int>(out.size());
  int avail = h - listTop;
  auto add = [&out](lines more) { out.insert(out.end(), more.begin(), more.end()); };
  if (!detail) {
    listW = w;
    add(list(w, avail));
  } else if (w < 100) {
    listW = w;
    add(list(w, std::max(avail / 2, 4)));
    out.emplace_back();
    add(detail(w, true));
  } else {
    listW = std::max(std::min(w / 2, 70), std::min(wantW, w - 2 - detailMin));
    int dw = w - listW - 2;
    lines left = list(listW, avail);
    lines right = detail(dw, false);
    add(joinCols(std::max(avail, 0), blankLine(2),
                 {block{.w = listW, .lines = std::move(left)}, block{.w = dw, .lines = std::move(right)}}));
  }
  if (static_cast<int>(out.size()) < h) out.resize(static_cast<size_t>(h));
  return out;
}

std::optional<int> pickList::rowAt(int x, int y) const {
  if (x < 0 || x >= listW || y < listTop || y >= listTop + listRows) return std::nullopt;
  return y - listTop + offset;
}

}  // namespace nuvrel::tui
