// The message switch and what runs after every message.
#pragma once

#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// None entries dropped; none left gives none, one is returned alone, more become one batch.
term::Cmd join(std::vector<term::Cmd> cmds);

// The switch: routes one message to its handler, else broadcasts it.
term::Cmd update(Model& m, const term::Msg& msg);
// Every screen on the stack, bottom first, then the overlay; never the reader.
term::Cmd broadcast(Model& m, const term::Msg& msg);
// Lays out the frame and sizes the top screen and the reader.
void sync(Model& m);

}  // namespace nuvrel::tui
