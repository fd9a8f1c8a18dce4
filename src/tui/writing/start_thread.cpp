#include "tui/writing/start_thread.hpp"

#include "tui/core/status.hpp"

namespace nuvrel::tui {

// The new-thread form lands with the writing screens; until then the button says so.
term::Cmd startThread(Model& m) {
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
