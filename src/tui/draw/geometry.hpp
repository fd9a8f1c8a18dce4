// The frame's layout: width tier, column widths and the rows the chrome takes, worked out from the
// terminal size, the thresholds and the interface state. Drawing, mouse routing and hover all read
// the one record; nothing recomputes it.
#pragma once

#include <functional>
#include <string>

namespace nuvrel::tui {

enum class Tier : int { TooSmall = 0, Compact = 1, Standard = 2, Wide = 3 };

// "too-small", "compact", "standard", "wide"; "unknown" for any other value.
std::string String(Tier t);

// The configuration's size thresholds (its ui table).
struct uiThresholds {
  int compactBelow = 60;
  int wideFrom = 112;
  int minCols = 40;
  int minRows = 12;
};

Tier TierFor(int w, int h, const uiThresholds& ui);

struct geometry {
  Tier tier = Tier::TooSmall;
  int bodyH = 0;
  int listW = 0, readerW = 0, railW = 0;
  bool multi = false;
  int listCell = 0, readerCell = 0, railCell = 0;
  int bandRows = 0, mastRows = 0, mastPad = 0;
  int stripRows = 0;
  int bannerRows = 0;
  bool stripInList = false;
  bool homeWide = false;
  int treeCell = 0, treeW = 0;
  bool sliding = false;
  int slideX = 0, slideTreeW = 0, slideReaderW = 0;
  friend bool operator==(const geometry&, const geometry&) = default;
};

// Band and masthead rows for a geometry (the themes' chrome).
struct chromeRowsT {
  int band = 0, mast = 0, pad = 0;
};

// What the layout depends on, read from the model by the caller.
struct geoInput {
  int w = 0, h = 0;
  uiThresholds ui;
  int footerRows = 1;
  int bannerRows = 0;
  bool readerOpen = false;
  bool readerFocused = false;
  bool homeOnTop = false;  // the Home screen is the top of the stack
  bool overlayOpen = false;
  bool splashOrSaver = false;
  std::function<chromeRowsT(const geometry&)> chromeRows;  // none: no band, no masthead
  std::function<void(geometry&, int s)> slide;             // the Home slide step; none: no slide
};

geometry computeGeometry(const geoInput& in);

}  // namespace nuvrel::tui
