// Starting a thread: in the district in context, else after picking one.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd startThread(Model& m);

}  // namespace nuvrel::tui
