// The radio as the core calls it.
#pragma once

#include <cstdint>
#include <utility>

#include "base/errors.hpp"

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

struct radioState {
  int volume = 70;  // 0..100
  int64_t gen = 0;
};

struct radioMsg {
  bool quiet = false;
  Error err;
};

// The cached station list at once, then the fresh one.
term::Cmd cmdRadio(Model& m, bool quiet);
std::pair<term::Cmd, bool> radioUpdate(Model& m, const term::Msg& msg);
// Stops the player and forgets what played.
void radioStop(Model& m);

}  // namespace nuvrel::tui
