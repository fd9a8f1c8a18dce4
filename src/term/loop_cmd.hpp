// The commands the program knows by their type: a fixed message and a timer, which it runs on its
// own loop, never on a worker (a worker woken for every tick of an animation would never be idle
// long enough to leave); and the saved reads, which it runs there at start.
#pragma once

#include <chrono>

#include "term/cmd.hpp"

namespace nuvrel::term {

struct ConstantCmd {
  Msg msg;
  Msg operator()() const { return msg; }
};
// The start's saved reads run on the loop before the first frame; later ones on a worker.
struct SavedCmd {
  Cmd read;
  Msg operator()() const { return read(); }
};
struct TickCmd {
  std::chrono::steady_clock::duration d;
  TickFunc fn;
  Msg operator()() const { return TickRequestMsg{std::chrono::steady_clock::now() + d, fn}; }
};

}  // namespace nuvrel::term
