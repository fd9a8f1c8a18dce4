/*
 * Turns a computed geometry into screen columns and rows, so that a mouse position can be matched
 * to what is drawn there. The horizontal part walks the column list built from left to right, and
 * the vertical part is plain arithmetic on row counts; nothing is kept between calls.
 */
#include "tui/draw/mouse.hpp"

#include <algorithm>

namespace nuvrel::tui {

std::vector<paneRect> panes(const geometry& g) {
  std::vector<paneRect> out;
  int x = 0;
  auto add = [&](paneKind kind, int w, int cw, int lead) {
    out.push_back({kind, x, w, lead, cw});
    // The gap column belongs to no pane: after a first pane 20 wide the next starts at 21, and a
    // hit on column 20 finds nothing.
    x += w + 1;
  };
  if (g.multi) {
    if (g.homeWide && g.treeW > 0) add(paneKind::tree, g.treeCell, g.treeW, 0);
    if (g.listW > 0) add(paneKind::list, g.listCell, g.listW, 0);
    if (g.readerW > 0) add(paneKind::reader, g.readerCell, g.readerW, 2);
    if (g.railW > 0) add(paneKind::rail, g.railCell, g.railW, 2);
  } else {
    if (g.listW > 0) add(paneKind::list, g.listW, g.listW, 0);
    if (g.readerW > 0) add(paneKind::reader, g.readerW, g.readerW, 0);
  }
  return out;
}

std::optional<paneHit> paneAt(const geometry& g, int x) {
  for (const paneRect& p : panes(g)) {
    if (x >= p.x && x < p.x + p.w) return paneHit{p, std::max(0, x - p.x - p.lead)};
  }
  return std::nullopt;
}

int bodyTop(const geometry& g, bool bannerShown) {
  return g.bandRows + (bannerShown ? 1 : 0) + g.mastRows + g.stripRows + 1;
}

std::optional<int> listEntryAt(int y, int first, int offset, int count, int height) {
  if (y < first) return std::nullopt;
  int i = offset + y - first;
  if (i >= count || i >= offset + std::max(height - first, 1)) return std::nullopt;
  return i;
}

}  // namespace nuvrel::tui
