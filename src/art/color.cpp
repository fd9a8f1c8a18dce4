#include "art/color.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace nuvrel::art {

std::string Hex(RGB c) { return fmt::format("#{:02x}{:02x}{:02x}", c.R, c.G, c.B); }

double clamp01(double x) {
  if (std::isnan(x) || x < 0) return 0;
  return x > 1 ? 1 : x;
}

RGB At(const Palette& p, double x) {
  if (p.empty()) return White;
  if (p.size() == 1) return p.front();
  double pos = clamp01(x) * static_cast<double>(p.size() - 1);
  auto i = static_cast<size_t>(pos);
  if (i >= p.size() - 1) return p.back();
  return Mix(p[i], p[i + 1], pos - static_cast<double>(i));
}

namespace {

// v rounded half away from zero, as std::round does, and held to 0..255. A channel's v lies in
// 0..255, where the whole part and the rest are exact: no call into the maths library, which a frame
// of the header animation would make thousands of times.
uint8_t channel(double v) {
  if (v >= 0 && v < 256) {
    const int whole = static_cast<int>(v);
    return static_cast<uint8_t>(std::min(v - whole >= 0.5 ? whole + 1 : whole, 255));
  }
  v = std::round(v);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

RGB Mix(RGB a, RGB b, double t) {
  t = clamp01(t);
  auto ch = [t](uint8_t x, uint8_t y) { return channel(x + (static_cast<double>(y) - x) * t); };
  return {ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B)};
}

RGB Scale(RGB c, double k) { return Mix(Black, c, k); }

RGB Quantize(RGB c, int step) {
  if (step < 2) return c;
  auto ch = [step](uint8_t v) {
    int q = step * ((v + step / 2) / step);
    return static_cast<uint8_t>(q > 255 ? 255 : q);
  };
  return {ch(c.R), ch(c.G), ch(c.B)};
}

double Cycle(double x) {
  if (!std::isfinite(x)) return 0;
  double m = std::fmod(x, 2.0);
  if (m < 0) m += 2;
  return m <= 1 ? m : 2 - m;
}

double Fract(double x) { return x - std::floor(x); }

double Shine(double pos, double phase, double width) {
  if (!(width > 0) || !std::isfinite(width) || !std::isfinite(pos) || !std::isfinite(phase)) return 0;
  double d = std::fabs(pos - Fract(phase));
  if (d > 0.5) d = 1 - d;
  d /= width;
  return std::exp(-2 * d * d);
}

double Diagonal(int x, int y, int w, int h) {
  int64_t den = int64_t{w} + 3 * int64_t{h};
  if (den <= 0) return 0;
  return clamp01(static_cast<double>(int64_t{x} + 3 * int64_t{y}) / static_cast<double>(den));
}

}  // namespace nuvrel::art
