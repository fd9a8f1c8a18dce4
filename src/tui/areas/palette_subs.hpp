// Subnuvrels by name in the command palette.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// "go to s/<slug>" or "s/<slug>" typed: the command that goes there.
std::optional<paletteCmd> typedSubnuvrel(std::string_view text);
// Commands for the subnuvrels the find-as-you-type search found for the text.
std::vector<paletteCmd> foundSubnuvrelCmds(Model& m, std::string_view text);

}  // namespace nuvrel::tui
