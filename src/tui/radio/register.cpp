#include "tui/radio/register.hpp"

#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

void registerRadio() {
  // Messages.
  registerClaimer(&radioUpdate);
  registerBeforeQuit(&radioStop);
}

}  // namespace nuvrel::tui
