#include "tui/moderation/register.hpp"

#include "tui/core/limits.hpp"
#include "tui/core/switch.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

void registerModeration() {
  // Messages.
  handle<rulesMsg, onRules>();
  handle<noticesMsg, onNotices>();
  registerRefusalLine(&modErrLine);
}

}  // namespace nuvrel::tui
