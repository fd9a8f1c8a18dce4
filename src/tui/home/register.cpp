#include "tui/home/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

void registerHome() {
  // Messages.
  handle<subsMsg, onSubs>();
}

}  // namespace nuvrel::tui
