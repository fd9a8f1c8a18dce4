#include "tui/reading/register.hpp"

#include "tui/core/msgs.hpp"
#include "tui/core/switch.hpp"
#include "tui/reading/hidden.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
  handle<threadMsg, onThread>();
}

}  // namespace nuvrel::tui
