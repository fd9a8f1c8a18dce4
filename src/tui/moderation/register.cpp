#include "tui/moderation/register.hpp"

namespace nuvrel::tui {

void registerModeration() {}

}  // namespace nuvrel::tui
