// The start-up splash: an effect field over the whole screen and, in a blank box in the middle, the
// board's name in block letters coming into view letter by letter out of flickering blocks, with
// "press any key" under it. Every frame is a pure function of the frame number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/draw_ctx.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Model;

inline constexpr int64_t splashTickNs = 83'333'333;  // 12 frames a second

// How paintArt draws the name on a frame.
struct paintSettings {
  double phase = 0;
  double shineT = 0;
  bool shine = false;
  double lift = 0;
};

// 0 up to 1: a fixed hash of the values, alike on every platform and in every run.
double hashUnitOf(std::span<const uint64_t> values);
template <class... Int>
double hashUnit(Int... values) {
  const uint64_t v[] = {static_cast<uint64_t>(values)...};
  return hashUnitOf(v);
}

// The name in the large font when h >= 10, else the small one when h >= 7, within w - 2 columns.
std::optional<std::vector<std::string>> splashArt(std::string_view name, int w, int h);
paintSettings splashPaint(int64_t frame, bool reduced);
// The letters of rows that have come into view by this frame; the rest flicker or are blank.
std::vector<std::string> splashReveal(const std::vector<std::string>& rows, int64_t frame, bool reduced);
// Exactly h rows of w cells.
lines splashLines(const drawCtx& dc, int w, int h);

}  // namespace nuvrel::tui
