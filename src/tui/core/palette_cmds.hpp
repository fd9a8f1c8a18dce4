// The palette's own commands: the base list and the core's three providers.
#pragma once

#include <vector>

#include "tui/core/palette.hpp"

namespace nuvrel::tui {

// The fifteen base commands, always first.
const std::vector<paletteCmd>& baseCommands();
// Messages and people, the member's own things, and moderation, in that order.
std::vector<commandProvider> paletteProviders();

}  // namespace nuvrel::tui
