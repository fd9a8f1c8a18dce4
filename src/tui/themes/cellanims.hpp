// The nine cell animations of the header: code rain, drift and fall; warp, spiral, meter, skyline,
// pulse and embers. Each is a pure function of (w, h, side, t) drawing h rows of w cells, column 0
// next to the wordmark or the screen centre; with side set the first 3 columns stay blank.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tui/themes/headeranim.hpp"

namespace nuvrel::tui {

inline int64_t floorInt(double v) { return static_cast<int64_t>(std::floor(v)); }

inline constexpr std::u32string_view codeChars = U"0123456789ABCDEFHKXZ$#%&*+=";
inline constexpr std::u32string_view taperChars = U"%O0#&8$";
// Index 0 blank, index k a block k eighths high.
inline constexpr std::u32string_view barChars = U" ▁▂▃▄▅▆▇█";
// Front to back.
inline constexpr std::u32string_view ringChars = U"█▓▒░";

cellRows rainField(int w, int h, bool side, double t);
cellRows driftField(int w, int h, bool side, double t);
cellRows fallField(int w, int h, bool side, double t);
cellRows warpField(int w, int h, bool side, double t);
cellRows spiralField(int w, int h, bool side, double t);
cellRows meterField(int w, int h, bool side, double t);
cellRows skylineField(int w, int h, bool side, double t);
cellRows pulseField(int w, int h, bool side, double t);
cellRows embersField(int w, int h, bool side, double t);

// Streams per row of rain.
int rainStreams(int w);
// One row of clouds drifting outward, the first animGap(side) cells blank.
std::vector<animCell> cloudRow(int w, bool side, double t, double coverage);

// A character of chars that changes about rate times a second, each cell at its own moment.
char32_t codeGlyph(std::u32string_view chars, int x, int y, double t, double rate);
// Cell k of a rain stream n long: the "@" head, flickering taper characters, then "+", "=", "-".
char32_t rainTaperGlyph(int k, int n, int x, int y, double t);
// The bar of level d (0..1) h rows high, row 0 at the top: the eighths each row is filled.
std::vector<int> meterFills(double d, int h);

}  // namespace nuvrel::tui
