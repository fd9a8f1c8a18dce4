/*
 * Works out the layout record from the terminal size, the thresholds and the interface state.
 * computeGeometry picks a tier, lets that tier's helper set the column cells, and derives the
 * content widths from them. The slide, the chrome rows and the strip follow in that order, each
 * working on what the steps before left in the record.
 */
#include "tui/draw/geometry.hpp"

#include <algorithm>

namespace nuvrel::tui {

namespace {

// Clears the column fields first, since it also runs after standard or wide has filled them.
void onePane(geometry& g, const geoInput& in) {
  g.multi = false;
  g.listW = g.readerW = g.railW = 0;
  g.listCell = g.readerCell = g.railCell = 0;
  g.homeWide = false;
  g.treeCell = g.treeW = 0;
  if (in.readerOpen && in.readerFocused) {
    g.readerW = in.w;
  } else {
    g.listW = in.w;
  }
  g.listCell = g.listW;
  g.readerCell = g.readerW;
}

void standard(geometry& g, int w) {
  g.multi = true;
  g.listCell = std::max(28, w * 40 / 100);
  g.readerCell = w - g.listCell - 1;
}

// Returns the width the Home slide works in.
int wide(geometry& g, const geoInput& in) {
  // At w 120 the rail takes 24 and leaves a = 96. With the reader column, the list gets 35 and the
  // reader 59; the 2 cells left over complete the 120. On the wide Home the tree gets 26 and the
  // list 68.
  g.multi = true;
  g.railCell = std::clamp(in.w / 5, 24, 30);
  int a = in.w - g.railCell;
  if (in.homeOnTop && !in.readerOpen && !in.overlayOpen) {
    g.homeWide = true;
    g.treeCell = std::clamp((a * 28 - 56) / 100, 26, 36);
    g.listCell = a - g.treeCell - 2;
    g.readerCell = 0;
  } else {
    g.listCell = std::max(28, (a * 38 - 76) / 100);
    g.readerCell = a - g.listCell - 2;
  }
  return a - 2;
}

void contentWidths(geometry& g) {
  g.listW = g.listCell - 1;
  if (g.readerCell > 0) g.readerW = g.readerCell - 2;
  if (g.railCell > 0) {
    if (g.readerCell > 0) g.readerW -= 1;
    g.railW = g.railCell - 3;
  }
  if (g.homeWide) g.treeW = g.treeCell - 1;
}

void placeStrip(geometry& g, const geoInput& in) {
  // A body under 2 rows gets no strip, so the row taken below leaves at least one.
  if (!in.homeOnTop || in.overlayOpen || in.splashOrSaver || g.bodyH < 2) return;
  if (g.multi) {
    g.stripInList = true;
  } else if (g.readerW == 0) {
    g.stripRows = 1;
    g.bodyH -= 1;
  }
}

}  // namespace

std::string String(Tier t) {
  switch (t) {
    case Tier::TooSmall:
      return "too-small";
    case Tier::Compact:
      return "compact";
    case Tier::Standard:
      return "standard";
    case Tier::Wide:
      return "wide";
  }
  return "unknown";
}

Tier TierFor(int w, int h, const uiThresholds& ui) {
  if (w < ui.minCols || h < ui.minRows) return Tier::TooSmall;
  if (w < ui.compactBelow) return Tier::Compact;
  if (w < ui.wideFrom) return Tier::Standard;
  return Tier::Wide;
}

geometry computeGeometry(const geoInput& in) {
  geometry g;
  // The 1 is the header's row, which Frame draws on each normal screen.
  g.bodyH = in.h - in.footerRows - in.bannerRows - 1;
  g.bannerRows = in.bannerRows;
  g.tier = TierFor(in.w, in.h, in.ui);
  if (g.bodyH < 1 || in.w < 1) g.tier = Tier::TooSmall;
  int slideW = 0;
  switch (g.tier) {
    case Tier::Compact:
      onePane(g, in);
      break;
    case Tier::Standard:
      standard(g, in.w);
      break;
    case Tier::Wide:
      slideW = wide(g, in);
      break;
    case Tier::TooSmall:
      return g;
  }
  if (g.multi) contentWidths(g);
  // Low thresholds can let a narrow terminal in here: Standard at w 40 gives a list cell of 28, a
  // reader cell of 11 and a reader width of 9, so it falls back to one pane.
  if (g.multi && !g.homeWide && g.readerW < 10) {
    g.tier = Tier::Compact;
    onePane(g, in);
  }
  if (g.tier == Tier::Wide && !g.homeWide && in.slide) in.slide(g, slideW);
  if (in.chromeRows) {
    chromeRowsT c = in.chromeRows(g);
    g.bandRows = c.band;
    g.mastRows = c.mast;
    g.mastPad = c.pad;
    g.bodyH -= c.band + c.mast;
  }
  // Last, because it tests and reduces the bodyH that the chrome rows have left.
  placeStrip(g, in);
  return g;
}

}  // namespace nuvrel::tui
