#include "tui/writing/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/on_delete.hpp"

namespace nuvrel::tui {

void registerWriting() {
  // Messages.
  handle<composeDoneMsg, onComposeDone>();
  handle<deleteMsg, onDelete>();
}

}  // namespace nuvrel::tui
