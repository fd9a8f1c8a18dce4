// The whole screen: a full-screen notice (too old, too small, screensaver, splash), or the frame's
// rows top to bottom: band, masthead, header, banner, Home strip, body, footer. Every line comes
// out exactly the terminal width and there are exactly as many lines as the terminal is high.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "term/view.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// The rows the owners of each part drew, gathered by the caller.
struct frameParts {
  int w = 0, h = 0;
  const Theme* theme = nullptr;
  uiThresholds ui;
  geometry geo;
  std::optional<lines> tooOld;  // wins over everything
  std::optional<lines> saver;
  std::optional<lines> splash;
  lines band;      // geo.bandRows lines, each exactly w cells
  lines masthead;  // geo.mastRows lines, each exactly w cells
  styledLine header;
  std::string banner;         // plain text; "" for none
  bool bannerAccent = false;  // the update and review banners; else the warning role
  styledLine strip;           // when geo.stripRows > 0
  lines body;
  std::vector<term::Pane> bodyPanes;  // where the body's columns lie, from the body's first row
  lines footer;
};

// The screen's text: lines joined with "\n"; "" when w or h is 0 or less. below, when given, is set
// to where the rows under the band and the masthead start in it (at the "\n" before them), on the
// frame's rows; under a full-screen notice it is left alone.
std::string Frame(const frameParts& f, size_t* below = nullptr);
// The band's and the masthead's rows alone, joined as Frame joins them.
std::string chromeText(const frameParts& f);
// Where the body's columns lie on the screen Frame draws: none under a full-screen notice.
std::vector<term::Pane> framePanes(const frameParts& f);
// The too-small notice, centred vertically, in the warning role.
lines tooSmall(int w, int h, const uiThresholds& ui, const Theme& th);

// The terminal modes of the view record: mouse reporting, focus reports and the background.
struct viewSettings {
  bool mouse = false;
  bool hover = false;
  bool pauseOnBlur = false;
  bool blackBackground = false;  // ui.background is "black"
};
term::MouseMode mouseModeFor(bool mouse, bool hover);
term::View viewFor(std::string content, const viewSettings& s);

}  // namespace nuvrel::tui
