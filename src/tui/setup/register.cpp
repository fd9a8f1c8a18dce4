#include "tui/setup/register.hpp"

#include "tui/core/view.hpp"
#include "tui/setup/temporary.hpp"

namespace nuvrel::tui {

void registerSetup() {
  // Frame.
  featureFrame().tempHeader = tempHeader;
}

}  // namespace nuvrel::tui
