// The open-problems commands of the palette and the reader's way into posing a problem.
#pragma once

#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// The thread in the reader becomes an open problem: the thread form opens on it, or a notice says why not.
term::Cmd turnIntoProblem(Model& m);
// The commands that apply now; none while open problems are off.
std::vector<paletteCmd> opCommands(Model& m);

}  // namespace nuvrel::tui
