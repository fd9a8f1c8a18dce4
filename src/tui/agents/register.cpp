#include "tui/agents/register.hpp"

#include "tui/core/keys.hpp"

namespace nuvrel::tui {

void registerAgents() {
  // Keys.
  registerKeyGate(keyAct, ctxAgents);
}

}  // namespace nuvrel::tui
