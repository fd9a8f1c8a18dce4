// Mouse routing and hover, as the core's switch and watchers call them.
#pragma once

#include <string_view>
#include <utility>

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
// Copies through the system clipboard and gives the terminal's copy command; worked is true when the
// system copy succeeded.
std::pair<term::Cmd, bool> copyText(Model& m, std::string_view text);

}  // namespace nuvrel::tui
