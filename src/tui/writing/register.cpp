#include "tui/writing/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/writing/compose_results.hpp"

namespace nuvrel::tui {

void registerWriting() {
  // Message handlers.
  handle<composeDoneMsg, onComposeDone>();
}

}  // namespace nuvrel::tui
