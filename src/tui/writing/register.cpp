#include "tui/writing/register.hpp"

namespace nuvrel::tui {

void registerWriting() {}

}  // namespace nuvrel::tui
