// Mouse routing and hover, as the core's switch and watchers call them.
#pragma once

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// Whether the message is one of the framework's mouse messages.
bool isMouse(const term::Msg& msg);
term::Cmd handleMouse(Model& m, const term::Msg& msg);
// Keeps the hover target in step with the screen underneath.
void hoverWatch(Model& m);
// Drops the hover target.
void clearHover(Model& m);

}  // namespace nuvrel::tui
