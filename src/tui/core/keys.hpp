// The key path: every key press that reaches the interface.
#pragma once

#include "term/cmd.hpp"
#include "term/key.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd handleKey(Model& m, const term::Key& k);
// The esc binding: gives up a stuck form, closes the overlay, leaves the reader, or pops.
term::Cmd back(Model& m);

}  // namespace nuvrel::tui
