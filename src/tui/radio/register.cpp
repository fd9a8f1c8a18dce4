#include "tui/radio/register.hpp"

namespace nuvrel::tui {

void registerRadio() {}

}  // namespace nuvrel::tui
