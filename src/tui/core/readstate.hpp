// Read marks as the core's watchers and shutdown use them.
#pragma once

#include <chrono>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// Notes what the member has read since the last update.
term::Cmd readWatch(Model& m);
// Sends the pending marks and waits at most `limit` for them.
void flushReadWait(Model& m, std::chrono::steady_clock::duration limit);

}  // namespace nuvrel::tui
