// The frame the program draws after every message, the layout sync follows, and the clicks on the
// rows around the body (header, banner, footer).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/view.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/header.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

class Model;

struct bodyLayout {
  bool tooSmall = false;
  int listW = 0;
  int readerW = 0;
  int bodyH = 0;
};

// The geometry worked out from the model as it is now; changes nothing.
geometry computeGeometry(Model& m);
// The body's part of the geometry.
bodyLayout layoutBody(Model& m);
// 1 while a banner shows under the header.
int bannerRows(Model& m);
// The interface's theme: the one start-up built, else the default build.
const Theme& modelTheme(const Model& m);

term::View frame(Model& m);
// The whole screen, lines joined with "\n"; "" while the size is unknown.
std::string frameText(Model& m);

headerLayoutT headerLayout(Model& m);
// " · hot", " · most active", " · recent · #tag"; "" for none.
std::string headerSuffix(Model& m);

int footerRows(Model& m);
// The one line that replaces the hints, when something needs an answer or attention.
std::optional<footerLineT> footerLine(Model& m);
// The placed hints; empty while a footer line shows.
std::vector<hintSpan> footerHints(Model& m);
// Whether dropped hints may give way to ": menu".
bool paletteHintShown(Model& m);
// The top screen's prompt; "" when it offers none.
std::string topPrompt(Model& m);

// A click outside the body, after the welcome card had its turn: clears the header note and the
// status line, then takes the footer (its y/n prompt and hints), the header (name and crumbs) and
// the banner. nullopt for the strip and body rows, which the caller routes itself.
std::optional<term::Cmd> frameClick(Model& m, int x, int y);

}  // namespace nuvrel::tui
