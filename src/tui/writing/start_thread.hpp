// Opening the member's own profile, a go-to action; starting a thread is in writing.hpp.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd openMyProfile(Model& m);

}  // namespace nuvrel::tui
