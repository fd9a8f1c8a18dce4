#include "tui/problems/register.hpp"

namespace nuvrel::tui {

void registerProblems() {}

}  // namespace nuvrel::tui
