// The too-old screen takes every key press.
#pragma once

#include <optional>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// While the board refuses this build, a key press goes to the too-old screen; a paste passes.
std::optional<term::Cmd> tooOldGuard(Model& m, const term::Msg& msg);

}  // namespace nuvrel::tui
