// After a write: bring the thread list under the reader up to date.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// The reload of the top screen when it is a thread list, else none.
term::Cmd refreshLists(Model& m);

}  // namespace nuvrel::tui
