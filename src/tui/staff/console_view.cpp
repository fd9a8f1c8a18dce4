// How the staff console draws: the tab bar, the tab bodies, the preview beside the list and the
// opened item in its place.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/console.hpp"

namespace nuvrel::tui {

// Lays out the staff console as a one-row tab bar with a body under it, and fills the pane beside
// it. The opened item decides the layout: with a reader column it is drawn there by detail while
// the tab body stays, and without one it takes the body's place in view. The drawing methods are
// const, so sync does the writing: it updates each list's navigation and brings the item's fit and
// scroll within the page for the given size. The bar first shortens names and then drops tabs from
// its ends, keeping the selected one.
styledLine sysopScreen::tabBar(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  std::array<std::string_view, sysopTabCount> labels;
  std::ranges::transform(consoleTabs(), labels.begin(), &consoleTab::name);
  // Two cells are counted for each tab: the gaps between tabs use all but the last two, which are
  // the spaces around the selected label. Three labels of 5 cells need 15 + 6 = 21.
  auto fullWidth = [&] {
    int n = 0;
    for (const auto& l : labels) n += widthOf(l) + 2;
    return n;
  };
  // The tabs with a narrow name take it one by one, in the bar's order, until the bar fits.
  for (size_t i = 0; i < labels.size() && w < fullWidth(); ++i) {
    if (!consoleTabs()[i].narrow.empty()) labels[i] = consoleTabs()[i].narrow;
  }
  // Cells of the tabs k..j, with the markers that say tabs lie beyond on the left and on the right.
  const int lastTab = sysopTabCount - 1;
  auto need = [&](int k, int j) {
    int n = 2 + (k > 0 ? 2 : 0) + (j < lastTab ? 2 : 0);
    for (int i = k; i <= j; ++i) n += widthOf(labels[static_cast<size_t>(i)]) + (i > k ? 2 : 0);
    return n;
  };
  int k = 0;
  int j = lastTab;
  // The left edge moves right until either the whole tail or the stretch up to the selected tab
  // fits; then the right edge moves back. Both loops stop at the selected tab, so it is drawn even
  // when it alone is too wide.
  if (w < fullWidth()) {
    while (k < tab && need(k, lastTab) > w && need(k, tab) > w) ++k;
    while (j > tab && need(k, j) > w) --j;
  }
  std::vector<seg> segs;
  if (k > 0) segs.push_back(styled("\u2039 ", th.Dim));
  for (int i = k; i <= j; ++i) {
    if (i > k) segs.push_back(plain("  "));
    const std::string l(labels[static_cast<size_t>(i)]);
    segs.push_back(i == tab ? styled(" " + l + " ", th.Selected) : styled(l, th.Dim));
  }
  std::vector<seg> beyond;
  if (j < lastTab) beyond.push_back(styled(" \u203a", th.Dim));
  return row(w, false, segs, beyond, th.Selected);
}

bool sysopScreen::itemBeside(const drawCtx& dc) const { return dc.geo().readerW > 0; }

void sysopScreen::sync(Model& m, int width, int height) {
  const int gap = threadGap(m);
  const int h = std::max(height - 1, 1);
  for (size_t i = 0; i < consoleTabs().size(); ++i) {
    if (const auto count = consoleTabs()[i].count) navs[i].sync(count(*this), 2, gap, h);
  }
  if (!item) return;
  const drawCtx dc(m);
  const bool beside = itemBeside(dc);
  // The page is measured at the width it will be drawn at, since wrapping decides how many lines
  // it has. Another width would give a wrong scroll limit.
  const int n = static_cast<int>(item->pageAt(dc, beside ? m.geo.readerW : width).size());
  // Beside the list the item has the full height; in the body's place it loses one row to the tab
  // bar.
  item->fit = beside ? std::max(height, 1) : std::max(height - 1, 1);
  item->scroll = std::clamp(item->scroll, 0, std::max(n - item->fit, 0));
}

namespace {

// The item's lines from its scroll.
lines itemLines(const drawCtx& dc, const sysopItem& it, int w, int h) {
  const lines& page = it.pageAt(dc, w);
  const int n = static_cast<int>(page.size());
  const int from = std::clamp(it.scroll, 0, std::max(n - h, 0));
  lines out(page.begin() + std::min(from, n), page.begin() + std::min(from + std::max(h, 0), n));
  return fillLines(std::move(out), h);
}

}  // namespace

lines sysopScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  lines out{tabBar(m, w)};
  const int body = std::max(h - 1, 0);
  if (item && !itemBeside(dc)) {
    vecutil::Append(out, itemLines(dc, *item, w, body));
  } else {
    vecutil::Append(out, tabBody(dc, w));
  }
  return fillLines(std::move(out), h);
}

lines sysopScreen::detail(const drawCtx& dc, int w, int h) const {
  if (item) return itemLines(dc, *item, w, h);
  return fillLines(preview(dc, w), h);
}

lines sysopScreen::tabBody(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const consoleTab& t = consoleTabs()[tab];
  // A tab without a loaded flag counts as loaded, and one without an empty text goes on to its own
  // body even with no rows.
  const listHead head{.loaded = t.loaded == nullptr || this->*t.loaded,
                      .empty = !t.empty.empty() && rows() == 0,
                      .emptyText = {std::string(t.empty)}};
  if (lines shown = headOf(head, w, modelTheme(m)); !shown.empty()) return shown;
  return t.body(*this, dc, w);
}

lines sysopScreen::preview(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  if (const auto p = consoleTabs()[tab].preview) {
    if (lines out = p(*this, dc, w); !out.empty()) return out;
  }
  return wrapStyled(sysopPublicText, w, modelTheme(m).Dim);
}

}  // namespace nuvrel::tui
