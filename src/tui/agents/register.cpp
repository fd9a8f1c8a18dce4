#include "tui/agents/register.hpp"

namespace nuvrel::tui {

void registerAgents() {}

}  // namespace nuvrel::tui
