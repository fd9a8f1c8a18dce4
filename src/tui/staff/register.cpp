#include "tui/staff/register.hpp"

namespace nuvrel::tui {

void registerStaff() {}

}  // namespace nuvrel::tui
