// The palette's moderation commands.
#pragma once

#include <vector>

#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// Report, appeal, notices, the mod log, the rules; the sysop screen for sysop.
std::vector<paletteCmd> phase5Commands(Model& m);

}  // namespace nuvrel::tui
