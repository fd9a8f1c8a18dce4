// The palette's people commands: messages and people, then the member's own things.
#pragma once

#include <vector>

#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// Mail, who, mutes, mute and a new message.
std::vector<paletteCmd> phase3Commands(Model& m);
// Replies, invites, agents, profiles, linking a device and the day's limits.
std::vector<paletteCmd> phase4Commands(Model& m);

}  // namespace nuvrel::tui
