#include "tui/versions/register.hpp"

namespace nuvrel::tui {

void registerVersions() {}

}  // namespace nuvrel::tui
