// Words about this terminal and board for the help text.
#pragma once

#include <string>

namespace nuvrel::tui {

class Model;

// The modifier that lets the terminal select text while the mouse is reported.
std::string selectModifier(Model& m);
// "Board server <version>" fitted to the width; empty when the board sent no version.
std::string versionLine(Model& m, int width);

}  // namespace nuvrel::tui

namespace nuvrel::tui {

// Turns mouse reporting on or off for the rest of the run, with a notice saying so.
void setMouse(Model& m, bool on);

}  // namespace nuvrel::tui
