#include "tui/moderation/register.hpp"

#include "tui/core/limits.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

void registerModeration() {
  // Messages.
  handle<rulesMsg, onRules>();
  handle<noticesMsg, onNotices>();
  registerRefusalLine(&modErrLine);
  // Keyed refreshes.
  registerRefreshKey("notices", [](Model& m, std::string_view) {
    return refresh(m, "notices", false, [&m](bool) { return cmdNotices(m); });
  });
}

}  // namespace nuvrel::tui
