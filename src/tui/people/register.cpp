#include "tui/people/register.hpp"

namespace nuvrel::tui {

void registerPeople() {}

}  // namespace nuvrel::tui
