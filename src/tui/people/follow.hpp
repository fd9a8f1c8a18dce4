// The follow and profile keys: they act on whoever the selection points at.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd followKey(Model& m);
// The profile card of the selected row's or post's author, or of the conversation's partner.
term::Cmd profileKey(Model& m);

}  // namespace nuvrel::tui
