/*
 * Lays out a scrolled list with an optional detail and turns mouse positions back into entries.
 * layout records where the list stands and calls the overlay's list function, which can use window
 * to keep the cursor in view. Both write into last, and pageDetail and rowAt read it, so those two
 * answer for the most recent drawing and not for changes made since.
 */
#include "tui/themes/picklist.hpp"

#include <algorithm>
#include <limits>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/fit.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// Moves the window no further than the cursor forces it: with 20 entries, 5 rows, offset 2 and
// cursor 9, the offset becomes 5 and entries 5 to 9 show.
lines pickList::window(const drawCtx& dc, int n, int rows, const rowFunc& row) const {
  auto& d = last.in(dc);
  if (cursor < d.offset) d.offset = cursor;
  rows = std::max(std::min(rows, n), 1);
  if (cursor >= d.offset + rows) d.offset = cursor - rows + 1;
  // Pulls the window back when the list has become shorter than the kept offset allows; with no
  // entries it gives 0.
  d.offset = std::clamp(d.offset, 0, std::max(n - rows, 0));
  lines out;
  for (int i = d.offset; i < d.offset + rows && i < n; ++i) out.push_back(row(i));
  d.listRows = static_cast<int>(out.size());
  return out;
}

namespace {

// The narrowest the detail beside the list is let become: the theme's sample screen needs it.
constexpr int detailMin = 60;

// The mark under a paged detail names its keys: the arrows move the list.
std::string pageMark(const overflowView& v) {
  const char* keys = v.scroll == 0 ? "pgdn" : v.scroll < v.max ? "pgup pgdn" : "pgup";
  return moreMark(v.scroll, v.max) + " · " + keys;
}

// The detail in exactly rows lines: whole when it fits, else a page of it over its mark; at its
// end when paged there, so that a theme's verdict stays in view as the cursor tries the next.
lines detailPage(lines detail, int w, int rows, overflowView& view, bool atEnd, const term::Style& st) {
  if (atEnd) view.scroll = std::numeric_limits<int>::max();
  lines out = overflowLines(std::move(detail), {}, w, rows, view, {}, st);
  const auto at = static_cast<size_t>(view.shown);
  if (view.max > 0 && at < out.size()) out[at] = row(w, false, {}, {styled(pageMark(view), st)}, st);
  return out;
}

}  // namespace

styledLine pickRow(int w, bool selected, std::vector<seg> pieces, size_t give, const term::Style& sel) {
  if (give < pieces.size() && segsWidth(pieces) > w) {
    // The separating blank goes with its description, or the marks after it would stand behind a
    // double gap. A give past the last piece means there is nothing to drop.
    const bool blankBefore = give > 0 && pieces[give - 1].s == " ";
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(give - (blankBefore ? 1 : 0)),
                 pieces.begin() + static_cast<std::ptrdiff_t>(give + 1));
  }
  return row(w, selected, pieces, {}, sel);
}

lines pickList::layout(const drawCtx& dc, int w, int h, std::string_view intro, const listFunc& list,
                       const detailFunc& detail, int wantW) const {
  const Model& m = dc.m;
  auto& d = last.in(dc);
  w = std::max(w, 1);
  lines out = wrapStyled(oneLine(intro), w, modelTheme(m).Dim);
  out.emplace_back();
  d.listTop = static_cast<int>(out.size());
  int avail = h - d.listTop;
  auto add = [&out](lines more) { out.insert(out.end(), more.begin(), more.end()); };
  if (!detail) {
    d.listW = w;
    add(list(w, avail));
  } else if (w < 100) {
    d.listW = w;
    lines below = detail(w, true);
    int rows = std::max(avail / 2, 4);
    // The detail is built before the list because its length sets the list's rows; the 1 is the
    // blank line between them. With 30 lines available, a detail of 20 leaves the list 9 instead
    // of 15. A detail of 28 would leave 1, below the minimum of 4, so the list keeps 15 and the
    // detail is paged.
    const int whole = avail - 1 - static_cast<int>(below.size());
    if (whole >= 4 && whole < rows) rows = whole;
    add(list(w, rows));
    out.emplace_back();
    add(detailPage(std::move(below), w, h - static_cast<int>(out.size()), d.detailView, detailEnd, modelTheme(m).Dim));
  } else {
    // Half the width up to 70, or wantW where that is more and leaves the detail detailMin cells
    // after the 2 cell gap: at w = 200 and wantW = 90 the list gets 90 and the detail 108.
    d.listW = std::max(std::min(w / 2, 70), std::min(wantW, w - 2 - detailMin));
    int dw = w - d.listW - 2;
    lines left = list(d.listW, avail);
    lines right = detailPage(detail(dw, false), dw, avail, d.detailView, detailEnd, modelTheme(m).Dim);
    add(joinCols(std::max(avail, 0), blankLine(2),
                 {block{.w = d.listW, .lines = std::move(left)}, block{.w = dw, .lines = std::move(right)}}));
  }
  // Only pads: a body already longer than h is returned whole.
  if (static_cast<int>(out.size()) < h) out.resize(static_cast<size_t>(h));
  return out;
}

bool pickList::pageDetail(std::string_view key) {
  overflowView& v = last.edit().detailView;
  // Pages overlap by one line, so 10 shown lines move by 9; the floor of 1 keeps paging moving
  // when hardly anything shows.
  const int step = std::max(v.shown - 1, 1);
  if (key == "pgdown" || key == "space") {
    v.scroll = std::min(v.scroll + step, v.max);
    // A detail that fits has max 0 and must not set this, or the next long one would open at its
    // end.
    detailEnd = v.max > 0 && v.scroll == v.max;
  } else if (key == "pgup") {
    v.scroll = std::max(v.scroll - step, 0);
    detailEnd = false;
  } else {
    return false;
  }
  return true;
}

std::optional<int> pickList::rowAt(int x, int y) const {
  // Bounds are half open. With offset 5, the third list line names entry 7.
  if (x < 0 || x >= last->listW || y < last->listTop || y >= last->listTop + last->listRows) return std::nullopt;
  return y - last->listTop + last->offset;
}

}  // namespace nuvrel::tui
