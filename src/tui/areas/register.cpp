#include "tui/areas/register.hpp"

namespace nuvrel::tui {

void registerAreas() {}

}  // namespace nuvrel::tui
