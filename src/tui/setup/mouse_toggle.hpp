// The mouse switch of a session: M and the palette's mouse on and off.
#pragma once

namespace nuvrel::tui {

class Model;

// Turns mouse reporting on or off for the rest of the run, with a notice saying so.
void setMouse(Model& m, bool on);

}  // namespace nuvrel::tui
