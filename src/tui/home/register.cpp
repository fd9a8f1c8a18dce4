#include "tui/home/register.hpp"

#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

void registerHome() {
  // Messages.
  handle<subsMsg, onSubs>();
  // Keyed refreshes and message handlers.
  registerRefreshKey(
      "subs", [](Model& m, std::string_view) { return refresh(m, "subs", false, [&m](bool) { return cmdSubs(m); }); });
  handle<subMsg, onSub>();
}

}  // namespace nuvrel::tui
