// Mouse routing and hover tracking: every mouse message from the switch becomes what a key would
// have done (a click on a hint or a selected row replays its key), a wheel notch moves the pane
// under the pointer, and motion keeps the one hover target. Screens and overlays take part through
// the optional abilities of screen.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/hover.hpp"

namespace nuvrel::tui {

class Model;
class screen;

// A full-screen state (the splash, the screensaver) that takes every click and wheel notch while it
// shows: true when it took the event. Asked in the order registered, at start-up.
using mouseGuard = bool (*)(Model& m, bool leftClick);
void registerMouseGuard(mouseGuard g);

bool isMouse(const term::Msg& msg);
// The switch's entry for every mouse message.
term::Cmd handleMouse(Model& m, const term::Msg& msg);
// A left click at a screen cell.
term::Cmd click(Model& m, int x, int y);
// One wheel notch: dir -1 up, +1 down.
term::Cmd wheel(Model& m, int x, int y, int dir);
// The footer line shows a y/n question.
bool promptShown(Model& m);
// What a screen does after a click moved its selection (a list may ask for its next page).
term::Cmd afterSelect(Model& m, screen& s);

// The frame's layout as last drawn, and the screen row of the body's first row.
geometry mouseGeo(const Model& m);
int bodyTop(const Model& m);
// Hover on the rows outside the body: the footer's hints, the header's parts, band and masthead.
// (Clicks there go to the frame: frameClick.)
hoverT chromeHover(Model& m, int x, int y);

// The forms' hover areas. A field's body rows as the form last drew them (to exclusive).
struct fieldRows {
  int f = 0;
  int from = 0;
  int to = 0;
};
// The pointer's row as a one-row area.
tui::hoverArea rowArea(int row);
// The field under row y as a whole, or, for the button field, its label drawn from column 2 when
// the pointer is on the label's cells.
std::optional<tui::hoverArea> fieldHover(const std::vector<fieldRows>& fields, int buttonField,
                                         std::string_view buttonLabel, int x, int y);

// A form's hover area as the hover target, inside the reader's dock or not.
hoverT areaTarget(const tui::hoverArea& a, bool inDock);

// Hover.
void handleMotion(Model& m, int x, int y);
hoverT hoverAt(Model& m, int x, int y);
void setHover(Model& m, const hoverT& t);
// Hover is drawn at all: mouse and hover on, focus held, no splash or screensaver, not too small.
bool hoverOn(const Model& m);
// The target drawing reads: the current one while hover is on, else none.
hoverT hoverTarget(const Model& m);
hoverSig currentSig(Model& m);
// After every message: drops the target when the screen underneath changed.
void hoverWatch(Model& m);
void clearHover(Model& m);

}  // namespace nuvrel::tui
