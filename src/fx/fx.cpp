/*
 * Turns seeds into effect parameters and holds the hash, noise, fade and glyph helpers the fields
 * draw with. Parameters come from a sequential generator, so the order of draws is part of the
 * result: moving or adding one changes the later fields for the same seed. Rain, stars and fire
 * also keep the seed itself, for stateless hashing by cell or particle.
 */
#include <bit>
#include <cmath>
#include <numbers>

#include "fx/fx.hpp"

namespace nuvrel::fx {
namespace {

constexpr u128 wide(uint64_t hi, uint64_t lo) { return (u128{hi} << 64) | lo; }
constexpr u128 pcgMul = wide(0x2360ed051fc65da4, 0x4385df649fccf645);
constexpr u128 pcgInc = wide(0x5851f42d4c957f2d, 0x14057b7ef767814f);

double phase(rng& g) { return uniform(g, 0, 2 * std::numbers::pi); }

// An index below n without modulo bias: the high word of output × n, drawn again while the low
// word falls in the short stretch.
size_t below(rng& g, uint64_t n) {
  // n must not be 0. For n = 5 this is 1, so only a low word of 0 is drawn again.
  const uint64_t threshold = (0 - n) % n;  // 2^64 mod n
  for (;;) {
    u128 m = u128{g.next()} * n;
    if (static_cast<uint64_t>(m) >= threshold) return static_cast<size_t>(m >> 64);
  }
}

}  // namespace

rng::rng(uint64_t seed) : state(wide(seed, seed ^ 0x9e3779b97f4a7c15)) {}

uint64_t rng::next() {
  state = state * pcgMul + pcgInc;
  auto hi = static_cast<uint64_t>(state >> 64);
  auto lo = static_cast<uint64_t>(state);
  hi ^= hi >> 32;
  hi *= 0xda942042e4dd58b5;
  hi ^= hi >> 48;
  // Setting the lowest bit makes the multiplier odd, so this step maps different high words to
  // different results.
  hi *= lo | 1;
  return hi;
}

rng newRNG(uint64_t seed) { return rng(seed); }

double uniform(rng& g, double lo, double hi) {
  // 53 bits fill a double's mantissa exactly, so the fraction runs from 0 to just under 1.
  constexpr uint64_t mask = (uint64_t{1} << 53) - 1;
  return lo + static_cast<double>(g.next() & mask) * 0x1p-53 * (hi - lo);
}

PlasmaParams NewPlasmaParams(uint64_t seed) {
  rng g(seed);
  PlasmaParams p;
  p.FreqX = uniform(g, 0.06, 0.16);
  p.FreqY = uniform(g, 0.06, 0.16);
  p.FreqDiag = uniform(g, 0.05, 0.12);
  p.FreqRing = uniform(g, 0.1, 0.22);
  p.Phase1 = phase(g);
  p.Phase2 = phase(g);
  p.Phase3 = phase(g);
  p.Speed = uniform(g, 0.5, 1.3);
  return p;
}

TunnelParams NewTunnelParams(uint64_t seed) {
  rng g(seed);
  TunnelParams p;
  p.CX = uniform(g, 0.4, 0.6);
  p.CY = uniform(g, 0.4, 0.6);
  p.Depth = uniform(g, 6, 14);
  // May use more than one output when below redraws, so Speed's place in the sequence is not
  // fixed.
  p.Twist = TunnelTwists[below(g, TunnelTwists.size())];
  p.Speed = uniform(g, 2, 5);
  return p;
}

RainParams NewRainParams(uint64_t seed) {
  rng g(seed);
  RainParams p;
  p.Seed = seed;
  p.SpeedMin = uniform(g, 5, 8);
  p.SpeedMax = uniform(g, 10, 16);
  p.Tail = uniform(g, 6, 11);
  p.Density = uniform(g, 0.55, 0.9);
  return p;
}

StarParams NewStarParams(uint64_t seed) {
  rng g(seed);
  StarParams p;
  p.Seed = seed;
  p.Density = uniform(g, 0.045, 0.07);
  p.Speed = uniform(g, 0.18, 0.3);
  return p;
}

FireParams NewFireParams(uint64_t seed) {
  rng g(seed);
  FireParams p;
  p.Seed = seed;
  p.Rise = uniform(g, 3.5, 5.5);
  p.Sway = uniform(g, 1.5, 3);
  return p;
}

SideParams NewSideParams(uint64_t seed) { return {NewPlasmaParams(seed), 3, 12}; }

double hash01(std::span<const uint64_t> words) {
  uint64_t h = 0;
  for (size_t k = 0; k < words.size(); ++k) {
    // The multiplier depends on the position, so the same words in another order generally hash
    // differently.
    h ^= words[k] * (k * 0x9e3779b1 + 0x165667b1);
    h = std::rotl(h, 13) * 0x4bf19f61;
  }
  return static_cast<double>(static_cast<uint32_t>(h ^ (h >> 29))) / 4294967295.0;
}

double SmoothNoise(uint64_t seed, double x, double y) {
  // Far outside the lattice (or NaN) the corners could not be named; such a point reads as the origin.
  constexpr double limit = 0x1p62;
  if (!(std::fabs(x) < limit)) x = 0;
  if (!(std::fabs(y) < limit)) y = 0;
  // floor, not truncation, keeps the fractions in 0..1 for negative coordinates: -0.25 lies in
  // cell -1 at 0.75.
  double fx0 = std::floor(x), fy0 = std::floor(y);
  auto x0 = static_cast<int64_t>(fx0), y0 = static_cast<int64_t>(fy0);
  double fx = x - fx0, fy = y - fy0;
  double c00 = Hash01(x0, y0, seed), c10 = Hash01(x0 + 1, y0, seed);
  double c01 = Hash01(x0, y0 + 1, seed), c11 = Hash01(x0 + 1, y0 + 1, seed);
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return (1 - sy) * (c00 + (c10 - c00) * sx) + sy * (c01 + (c11 - c01) * sx);
}

// With lead 3 and fade 12, column 2 gives 0, column 3 has s = 1/13 and column 15 reaches 1. A fade
// of 0 or less acts as 1, so column lead gives 0.5.
double SideEnvelope(int x, int lead, int fade) {
  if (x < lead) return 0;
  if (fade <= 0) fade = 1;
  double s = (static_cast<double>(x) - lead + 1) / (static_cast<double>(fade) + 1);
  return s >= 1 ? 1 : s * s * (3 - 2 * s);
}

std::string_view Glyph(Ramp ramp, double v) {
  // GlyphStep subtracts 1 from the unsigned size, so an empty ramp must not reach it.
  if (ramp.empty()) return " ";
  return ramp[GlyphStep(ramp, v)];
}

}  // namespace nuvrel::fx
