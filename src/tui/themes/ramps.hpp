// The glyph ramps the header animations, the splash and the screensaver share, empty to full.
#pragma once

#include <array>
#include <string_view>

namespace nuvrel::tui {

inline constexpr std::array<std::string_view, 10> typeRamp{" ", ".", ":", "-", "=", "+", "*", "#", "%", "@"};
inline constexpr std::array<std::string_view, 5> starRamp{" ", ".", "·", "+", "*"};
// The splash's letters flicker through these before they settle.
inline constexpr std::array<std::string_view, 8> flickerGlyphs{"█", "▓", "▒", "░", "▀", "▄", "▌", "▐"};

}  // namespace nuvrel::tui
