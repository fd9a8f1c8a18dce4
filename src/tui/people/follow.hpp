// The follow key: follows or unfollows whoever the selection points at.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

term::Cmd followKey(Model& m);

}  // namespace nuvrel::tui
