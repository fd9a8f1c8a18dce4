#include "tui/reading/register.hpp"

namespace nuvrel::tui {

void registerReading() {}

}  // namespace nuvrel::tui
