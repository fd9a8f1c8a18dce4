// The splash and the screensaver take the key press or paste that ends them.
#pragma once

#include <optional>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// Ends the splash.
std::optional<term::Cmd> splashGuard(Model& m, const term::Msg& msg);
// Ends the screensaver.
std::optional<term::Cmd> saverGuard(Model& m, const term::Msg& msg);

}  // namespace nuvrel::tui
