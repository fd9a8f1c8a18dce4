/*
 * Turns colours into hex text and places a highlight on a circle of circumference 1, where Shine
 * is the bell curve over the distance ShineDistance measures.
 */
#include "art/color.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace nuvrel::art {

std::string Hex(RGB c) { return fmt::format("#{:02x}{:02x}{:02x}", c.R, c.G, c.B); }

double Fract(double x) { return x - std::floor(x); }

double ShineDistance(double pos, double phase, double width) {
  if (!(width > 0) || !std::isfinite(width) || !std::isfinite(pos) || !std::isfinite(phase)) {
    return std::numeric_limits<double>::infinity();
  }
  double d = std::fabs(pos - Fract(phase));
  // The shorter way round the circle: 0.9 and 0.1 are 0.2 apart, not 0.8.
  if (d > 0.5) d = 1 - d;
  return d / width;
}

double Shine(double pos, double phase, double width) {
  const double d = ShineDistance(pos, phase, width);
  return std::exp(-2 * d * d);  // 0 for no distance at all
}

double Diagonal(int x, int y, int w, int h) {
  // Widened to 64 bits before multiplying, so a large h cannot overflow.
  int64_t den = int64_t{w} + 3 * int64_t{h};
  if (den <= 0) return 0;
  return clamp01(static_cast<double>(int64_t{x} + 3 * int64_t{y}) / static_cast<double>(den));
}

}  // namespace nuvrel::art
