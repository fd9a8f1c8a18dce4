// Animated intensity fields: grids of values 0..1, one per cell, that are pure functions of a size, a
// time in seconds and a seed or fixed parameters, so any frame can be drawn again alike. Also the
// shared tools of the effects. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "art/color.hpp"

namespace nuvrel::fx {

// h rows (row 0 at the top) of w values (column 0 at the left).
using Field = std::vector<std::vector<double>>;

struct PlasmaParams {
  double FreqX = 0, FreqY = 0, FreqDiag = 0, FreqRing = 0, Phase1 = 0, Phase2 = 0, Phase3 = 0, Speed = 0;
};
struct TunnelParams {
  double CX = 0, CY = 0, Depth = 0, Twist = 0, Speed = 0;  // CX, CY: the centre as fractions of the size
};
struct RainParams {
  uint64_t Seed = 0;
  double SpeedMin = 0, SpeedMax = 0, Tail = 0, Density = 0;
};
struct StarParams {
  uint64_t Seed = 0;
  double Density = 0, Speed = 0;
};
struct FireParams {
  uint64_t Seed = 0;
  double Rise = 0, Sway = 0;
};
struct SideParams {
  PlasmaParams Plasma;
  int Lead = 0, Fade = 0;
};

PlasmaParams NewPlasmaParams(uint64_t seed);
TunnelParams NewTunnelParams(uint64_t seed);
RainParams NewRainParams(uint64_t seed);
StarParams NewStarParams(uint64_t seed);
FireParams NewFireParams(uint64_t seed);
SideParams NewSideParams(uint64_t seed);

// The twists a tunnel can draw.
inline constexpr std::array<double, 5> TunnelTwists{0, 2, 3, -2, -3};

// The seeds and fixed parameters of the interface's effects, in one place.
inline constexpr uint64_t SaverSeed = 5;
inline constexpr uint64_t SplashSeed = 7;
inline constexpr uint64_t PlasmaSeed = 11;  // the plasma band animations and the masthead sides
inline constexpr uint64_t EmbersSeed = 29;
inline constexpr StarParams WarpStars{34, 0.22, 0.24};
inline constexpr TunnelParams SpiralTunnel{0.5, 0.5, 40, 6, 1.6};

// With cuts (ascending), a value may differ from the field's by a little, but never across a cut: it
// lies on the same side of each as the field's, and is the field's where it lies near one. For a
// painter whose choices change only at the cuts, at a fraction of the cost.
Field PlasmaField(int w, int h, double t, const PlasmaParams& p, std::span<const double> cuts = {});
Field TunnelField(int w, int h, double t, const TunnelParams& p);
Field RainField(int w, int h, double t, const RainParams& p);
Field StarField(int w, int h, double t, const StarParams& p);
Field FireField(int w, int h, double t, const FireParams& p);
Field SideField(int w, int h, double t, const SideParams& p, std::span<const double> cuts = {});

// The stateless hash of 64-bit words to 0..1, both ends reachable.
double hash01(std::span<const uint64_t> words);
template <class... Int>
double Hash01(Int... words) {
  const uint64_t w[] = {static_cast<uint64_t>(words)...};
  return hash01(w);
}
// Smooth value noise: smoothstep between four hashed lattice corners.
double SmoothNoise(uint64_t seed, double x, double y);
// 0 before column lead, rising smoothly over the next fade + 1 columns to 1.
double SideEnvelope(int x, int lead, int fade);

using Ramp = std::span<const std::string_view>;
// Empty to full.
inline constexpr std::array<std::string_view, 5> ShadeRamp{" ", "░", "▒", "▓", "█"};
// The ramp's nearest step for intensity v; a blank for an empty ramp.
std::string_view Glyph(Ramp ramp, double v);
// The index of that step in a ramp that is not empty. Inline: a frame of the header animation asks
// it for each of its cells.
inline size_t GlyphStep(Ramp ramp, double v) {
  return static_cast<size_t>(art::clamp01(v) * static_cast<double>(ramp.size() - 1) + 0.5);
}

__extension__ using u128 = unsigned __int128;

// The reproducible draw behind the parameter constructors: PCG, 128-bit state, DXSM output.
class rng {
 public:
  explicit rng(uint64_t seed);
  uint64_t next();

 private:
  u128 state;
};
rng newRNG(uint64_t seed);
double uniform(rng& g, double lo, double hi);

}  // namespace nuvrel::fx
