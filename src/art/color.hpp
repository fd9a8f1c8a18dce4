// The colour type of the whole interface and the small colour maths every tinted or animated part
// of the screen is built from. Pure; any thread.
#pragma once

#include <algorithm>
#include <cmath>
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

// The small maths below is defined here, inline: a frame of the header animation works out
// thousands of colours, and a call each costs more than the sums.

// x limited to 0..1, a NaN giving 0.
inline double clamp01(double x) {
  if (std::isnan(x) || x < 0) return 0;
  return x > 1 ? 1 : x;
}

namespace detail {

// v rounded half away from zero, as std::round does, and held to 0..255. A channel's v lies in
// 0..255, where the whole part and the rest are exact: no call into the maths library.
inline uint8_t channel(double v) {
  if (v >= 0 && v < 256) {
    const int whole = static_cast<int>(v);
    return static_cast<uint8_t>(std::min(v - whole >= 0.5 ? whole + 1 : whole, 255));
  }
  v = std::round(v);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// x mod 2 in [0, 2) for x >= 0 below 2^52, where x - 2 floor(x / 2) is exact as fmod is.
inline double mod2(double x) { return x - 2 * static_cast<double>(static_cast<int64_t>(x * 0.5)); }

}  // namespace detail

// a at t = 0, b at t = 1
inline RGB Mix(RGB a, RGB b, double t) {
  t = clamp01(t);
  auto ch = [t](uint8_t x, uint8_t y) { return detail::channel(x + (static_cast<double>(y) - x) * t); };
  return {ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B)};
}

// empty → white
inline RGB At(const Palette& p, double x) {
  if (p.empty()) return White;
  if (p.size() == 1) return p.front();
  double pos = clamp01(x) * static_cast<double>(p.size() - 1);
  auto i = static_cast<size_t>(pos);
  if (i >= p.size() - 1) return p.back();
  return Mix(p[i], p[i + 1], pos - static_cast<double>(i));
}

// towards black: Mix(black, c, k)
inline RGB Scale(RGB c, double k) { return Mix(Black, c, k); }

// each channel to the nearest multiple of step, capped at 255
inline RGB Quantize(RGB c, int step) {
  if (step < 2) return c;
  auto ch = [step](uint8_t v) {
    int q = step * ((v + step / 2) / step);
    return static_cast<uint8_t>(q > 255 ? 255 : q);
  };
  return {ch(c.R), ch(c.G), ch(c.B)};
}

// triangle wave 0 → 1 → 0 over a period of 2
inline double Cycle(double x) {
  if (!std::isfinite(x)) return 0;
  double m = x >= 0 && x < 0x1p52 ? detail::mod2(x) : std::fmod(x, 2.0);
  if (m < 0) m += 2;
  return m <= 1 ? m : 2 - m;
}

// the fractional part, x - floor(x): a phase in 0..1 of a turn
double Fract(double x);
// Brightness of a highlight centred at phase's fractional part, on a circle of circumference 1.
double Shine(double pos, double phase, double width);
// The distance from pos to that centre in widths, exp(-2 d^2) being Shine; infinite where there is no
// highlight.
double ShineDistance(double pos, double phase, double width);
// A cell's place along the top-left to bottom-right diagonal of a w × h block; a row weighs three columns.
double Diagonal(int x, int y, int w, int h);

}  // namespace nuvrel::art
