#include "tui/home/register.hpp"

namespace nuvrel::tui {

void registerHome() {}

}  // namespace nuvrel::tui
