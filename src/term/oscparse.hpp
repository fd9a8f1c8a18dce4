// Reading the terminal's OSC answers: colour replies become their own messages.
#pragma once

#include <optional>
#include <string_view>

#include "term/messages.hpp"
#include "term/msg.hpp"

namespace nuvrel::term {

// An X colour spec ("rgb:r/g/b", "rgba:r/g/b/a", "#rgb" .. "#rrrrggggbbbb") at 16 bits a
// channel; a part of n hex digits is scaled from 0..16^n-1 to 0..65535.
std::optional<TermColor> ParseXColor(std::string_view spec);

// One whole OSC sequence (ESC ] ... BEL or ST): ForegroundColorMsg, BackgroundColorMsg,
// PaletteColorMsg, or OSCMsg for anything else; none for a colour answer that cannot be read.
Msg OSCAnswer(std::string_view raw);

}  // namespace nuvrel::term
