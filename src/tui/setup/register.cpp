#include "tui/setup/register.hpp"

namespace nuvrel::tui {

void registerSetup() {}

}  // namespace nuvrel::tui
