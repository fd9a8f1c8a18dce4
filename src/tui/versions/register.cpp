#include "tui/versions/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/versions/self_update.hpp"

namespace nuvrel::tui {

void registerVersions() {
  // Messages.
  registerClaimer(&onUpdateMsg, claimStage::first);
}

}  // namespace nuvrel::tui
