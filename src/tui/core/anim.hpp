// The animation clock: one 125 ms tick in flight at most, armed only while something on the screen
// moves, and the header band's mode and the animation time every effect reads.
#pragma once

#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// The animation tick; the themes count it.
struct animTickMsg {};

// "off", "static" or "on" from ui.band (exact words), "on" turning "static" under ui.reduce_motion.
std::string bandMode(const Model& m);
// Seconds: 0.125 per counted frame while the band is "on", else the still frame at 3.
double animT(const drawCtx& dc);
// Whether the clock should run now.
bool animActive(const Model& m);
// Arms the next tick unless one is pending or nothing moves.
term::Cmd animWatch(Model& m);

}  // namespace nuvrel::tui
