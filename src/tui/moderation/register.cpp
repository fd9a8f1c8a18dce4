#include "tui/moderation/register.hpp"

#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

void registerModeration() {
  // Status.
  registerFailLine(modErrLine);
}

}  // namespace nuvrel::tui
