#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fx/fx.hpp"

namespace nuvrel::fx {
namespace {

constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Kind {
  std::string name;
  std::function<Field(int, int, double)> make;
};

std::vector<Kind> kinds() {
  return {
      {"plasma", [](int w, int h, double t) { return PlasmaField(w, h, t, NewPlasmaParams(SaverSeed)); }},
      {"tunnel", [](int w, int h, double t) { return TunnelField(w, h, t, NewTunnelParams(SaverSeed)); }},
      {"spiral", [](int w, int h, double t) { return TunnelField(w, h, t, SpiralTunnel); }},
      {"rain", [](int w, int h, double t) { return RainField(w, h, t, NewRainParams(SaverSeed)); }},
      {"stars", [](int w, int h, double t) { return StarField(w, h, t, NewStarParams(SaverSeed)); }},
      {"warp", [](int w, int h, double t) { return StarField(w, h, t, WarpStars); }},
      {"fire", [](int w, int h, double t) { return FireField(w, h, t, NewFireParams(EmbersSeed)); }},
      {"side", [](int w, int h, double t) { return SideField(w, h, t, NewSideParams(PlasmaSeed)); }},
  };
}

TEST(Fields, SizesTimesAndRange) {
  for (const auto& k : kinds()) {
    EXPECT_TRUE(k.make(10, 0, 1).empty()) << k.name;
    EXPECT_TRUE(k.make(10, -4, 1).empty()) << k.name;
    EXPECT_EQ(k.make(0, 3, 1), Field(3)) << k.name;
    EXPECT_EQ(k.make(-7, 2, 1), Field(2)) << k.name;
    Field at0 = k.make(37, 11, 0);
    for (double t : {quietNaN, inf, -inf}) EXPECT_EQ(k.make(37, 11, t), at0) << k.name << " at " << t;
    EXPECT_EQ(k.make(37, 11, 2.5), k.make(37, 11, 2.5)) << k.name;

    for (int w : {1, 2, 7, 80, 300})
      for (int h : {1, 2, 5, 24, 80})
        for (double t : {0.0, 0.125, 3.7, -12.0, 1e6}) {
          Field f = k.make(w, h, t);
          ASSERT_EQ(f.size(), size_t(h)) << k.name;
          for (const auto& row : f) {
            ASSERT_EQ(row.size(), size_t(w)) << k.name;
            for (double v : row)
              ASSERT_TRUE(v >= 0 && v <= 1) << k.name << " " << w << "x" << h << " t " << t << ": " << v;
          }
        }
  }
}

bool dark(const Field& f) {
  for (const auto& row : f)
    for (double v : row)
      if (v != 0) return false;
  return true;
}

TEST(Fields, RainStarsFireAndSideEdges) {
  auto rain = NewRainParams(3);
  EXPECT_FALSE(dark(RainField(60, 20, 1.5, rain)));
  rain.Density = 0;
  EXPECT_TRUE(dark(RainField(60, 20, 1.5, rain)));

  // Past 4000 stars the field stops growing: any larger density draws the same 4000.
  const int w = 200, h = 60;
  StarParams many{8, 4000.0 / (w * h), 0.3}, flood{8, 50, 0.3}, fewer{8, 3990.5 / (w * h), 0.3};
  EXPECT_TRUE(StarField(w, h, 0.7, flood) == StarField(w, h, 0.7, many));
  EXPECT_TRUE(StarField(w, h, 0.7, flood) != StarField(w, h, 0.7, fewer));
  EXPECT_TRUE(dark(StarField(w, h, 0.7, StarParams{8, -1, 0.3})));

  // A single row counts as the bottom: never darkened like the top rows.
  auto fire = NewFireParams(EmbersSeed);
  Field one = FireField(40, 1, 2, fire), tall = FireField(40, 10, 2, fire);
  EXPECT_EQ(one[0], FireField(40, 1, 2, fire)[0]);
  EXPECT_FALSE(dark(one));
  for (int y : {0, 1}) EXPECT_TRUE(dark(Field{tall[size_t(y)]})) << "row " << y;  // the top fifth
  EXPECT_FALSE(dark(Field{tall[9]}));

  auto side = NewSideParams(PlasmaSeed);
  Field s = SideField(30, 4, 1, side), plasma = PlasmaField(30, 12, 1, side.Plasma);
  for (size_t y = 0; y < 4; ++y) {
    for (size_t x = 0; x < 3; ++x) EXPECT_EQ(s[y][x], 0);
    EXPECT_DOUBLE_EQ(s[y][20], plasma[3 * y][20]);  // past lead + fade: the plasma itself
    EXPECT_DOUBLE_EQ(s[y][8], plasma[3 * y][8] * SideEnvelope(8, 3, 12));
  }
}

// The plasma shares its diagonal term along diagonals and its ring term between mirrored columns,
// and a tunnel keeps its cells' phases for the next frame: each value stays the formula's to the last
// bit, whatever size and parameters came before.
TEST(Fields, PlasmaAndTunnelAreTheirFormulasToTheBit) {
  auto plasma = [](int w, int h, double t, const PlasmaParams& p) {
    Field f(static_cast<size_t>(h), std::vector<double>(static_cast<size_t>(w)));
    const double v = p.Speed * t;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double fx = x, fy = y, dy = 2 * fy - h;
        double s1 = std::sin(p.FreqX * x + v + p.Phase1), s2 = std::sin(p.FreqY * fy - 0.8 * v + p.Phase2);
        double s3 = std::sin(p.FreqDiag * (fx + 2 * fy) + 1.3 * v + p.Phase3);
        double s4 = std::sin(p.FreqRing * std::sqrt((fx - w / 2.0) * (fx - w / 2.0) + dy * dy) - 1.6 * v + p.Phase3);
        f[size_t(y)][size_t(x)] = std::clamp((0.25 * (s1 + s2 + s3 + s4) + 1) * 0.5, 0.0, 1.0);
      }
    return f;
  };
  auto tunnel = [](int w, int h, double t, const TunnelParams& p) {
    Field f(static_cast<size_t>(h), std::vector<double>(static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = x - w * p.CX, dy = 2 * (y - h * p.CY), r = std::sqrt(dx * dx + dy * dy);
        double depth = 1 / ((r + 0.0001) * 0.14 + 0.02);
        f[size_t(y)][size_t(x)] =
            std::clamp(0.5 * (std::sin(p.Twist * std::atan2(dy, dx) + p.Depth * depth - p.Speed * t) + 1), 0.0, 1.0);
      }
    return f;
  };
  const TunnelParams tunnels[] = {SpiralTunnel, NewTunnelParams(3), SpiralTunnel};
  for (int w : {1, 2, 7, 80, 81})
    for (int h : {1, 3, 9})
      for (double t : {0.0, 0.125, 37.5}) {
        for (uint64_t seed : {PlasmaSeed, SaverSeed}) {
          EXPECT_EQ(PlasmaField(w, h, t, NewPlasmaParams(seed)), plasma(w, h, t, NewPlasmaParams(seed)))
              << w << "x" << h << " at " << t;
        }
        for (const auto& p : tunnels) EXPECT_EQ(TunnelField(w, h, t, p), tunnel(w, h, t, p)) << w << "x" << h;
      }
}

// With cuts, the band's and the sides' plasma comes from rough sines: every value lies on the same side
// of each cut as the exact field's, and a value on or beside a cut is the exact one to the bit. The
// cuts here run through exact values of the field, so the rough one must be set right there; far in
// time, the terms' arguments pass where the rough sine hands over to the library's.
TEST(Fields, WithCutsEachValueKeepsItsSideOfEveryCut) {
  const PlasmaParams band = NewPlasmaParams(PlasmaSeed);
  const SideParams side = NewSideParams(PlasmaSeed);
  struct row {
    int w, h;
    double t;
  };
  const row rows[] = {{200, 1, 0}, {200, 1, 37.625}, {57, 3, 2.5}, {80, 1, 1e7}, {1, 1, 0.125}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.t));
    const Field plasma = PlasmaField(r.w, r.h, r.t, band), sides = SideField(r.w, r.h, r.t, side);
    for (const auto& [exact, make] :
         {std::pair{plasma,
                    std::function([&](std::span<const double> c) { return PlasmaField(r.w, r.h, r.t, band, c); })},
          std::pair{sides,
                    std::function([&](std::span<const double> c) { return SideField(r.w, r.h, r.t, side, c); })}}) {
      // The standard steps, and one cut through an exact value of every seventh cell.
      std::vector<double> cuts = {0.125, 0.375, 0.625, 0.875};
      for (size_t x = 0; x < exact.back().size(); x += 7) cuts.push_back(exact.back()[x]);
      std::sort(cuts.begin(), cuts.end());
      const Field rough = make(cuts);
      ASSERT_EQ(rough.size(), exact.size());
      for (size_t y = 0; y < exact.size(); ++y) {
        for (size_t x = 0; x < exact[y].size(); ++x) {
          for (double c : cuts) {
            ASSERT_EQ(rough[y][x] < c, exact[y][x] < c) << x << "," << y << " cut " << c;
            ASSERT_EQ(rough[y][x] > c, exact[y][x] > c) << x << "," << y << " cut " << c;
            if (std::fabs(exact[y][x] - c) < 1e-9) {
              ASSERT_EQ(rough[y][x], exact[y][x]) << x << "," << y;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace nuvrel::fx
