#include "tui/themes/register.hpp"

namespace nuvrel::tui {

void registerThemes() {}

}  // namespace nuvrel::tui
