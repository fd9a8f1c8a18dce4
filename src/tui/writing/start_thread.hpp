// Starting a thread: in the subnuvrel or district in context, else after picking a district; and
// the member's own profile.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd startThread(Model& m);
term::Cmd openMyProfile(Model& m);

}  // namespace nuvrel::tui
