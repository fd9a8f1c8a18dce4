#include "tui/core/readstate.hpp"

namespace nuvrel::tui {

term::Cmd readWatch(Model&) { return {}; }

void flushReadWait(Model&, std::chrono::steady_clock::duration) {}

}  // namespace nuvrel::tui
