// The temporary device's idle warning and the welcome card take the key press that dismisses them.
#pragma once

#include <optional>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// A key press dismisses the idle warning and is used up; a paste is no answer to it.
std::optional<term::Cmd> tempGuard(Model& m, const term::Msg& msg);
// The welcome card takes every key press; a paste is dropped while it is open.
std::optional<term::Cmd> welcomeGuard(Model& m, const term::Msg& msg);

}  // namespace nuvrel::tui
