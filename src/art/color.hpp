// The colour type of the whole interface and the small colour maths every tinted or animated part
// of the screen is built from. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nuvrel::art {

struct RGB {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const RGB&, const RGB&) = default;
};

// Stops spread evenly from position 0 (first) to 1 (last); may be empty or hold one stop.
using Palette = std::vector<RGB>;

inline constexpr RGB White{255, 255, 255};
inline constexpr RGB Black{0, 0, 0};

std::string Hex(RGB c);  // "#rrggbb", lower case

// x limited to 0..1, a NaN giving 0.
double clamp01(double x);

RGB At(const Palette& p, double x);  // empty → white
RGB Mix(RGB a, RGB b, double t);     // a at t = 0, b at t = 1
RGB Scale(RGB c, double k);          // towards black: Mix(black, c, k)
RGB Quantize(RGB c, int step);       // each channel to the nearest multiple of step, capped at 255
double Cycle(double x);              // triangle wave 0 → 1 → 0 over a period of 2
double Fract(double x);              // the fractional part, x - floor(x): a phase in 0..1 of a turn
// Brightness of a highlight centred at phase's fractional part, on a circle of circumference 1.
double Shine(double pos, double phase, double width);
// A cell's place along the top-left to bottom-right diagonal of a w × h block; a row weighs three columns.
double Diagonal(int x, int y, int w, int h);

}  // namespace nuvrel::art
