#include "tui/reading/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/reading/hidden.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
}

}  // namespace nuvrel::tui
