#include "tui/reading/register.hpp"

#include "tui/core/msgs.hpp"
#include "tui/core/switch.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Message handlers.
  handle<threadMsg, onThread>();
}

}  // namespace nuvrel::tui
