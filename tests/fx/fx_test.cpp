/*
 * Pins the seeded parameter generators and the small helpers behind the effects. The Params tests
 * first compare a few seeds with recorded numbers, then hold ten thousand seeds to their ranges,
 * so a change in how values are drawn from a seed shows up here. The Tools test tries the hash,
 * noise, envelope and glyph lookup on corners, midpoints and unusable input. The tests share no
 * mutable state and can run in any order.
 */
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "fx/fx.hpp"

namespace nuvrel::fx {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Params, KnownSeedsGiveKnownRecords) {
  struct Case {
    const char* name;
    std::vector<double> got, want;
  } cases[] = {
      {"plasma 11",
       [] {
         auto p = NewPlasmaParams(PlasmaSeed);
         return std::vector{p.FreqX, p.FreqY, p.FreqDiag, p.FreqRing, p.Phase1, p.Phase2, p.Phase3, p.Speed};
       }(),
       {0.063498, 0.138106, 0.092771, 0.170145, 2.662647, 5.409343, 3.253574, 1.148514}},
      {"tunnel 7",
       [] {
         auto p = NewTunnelParams(SplashSeed);
         return std::vector{p.CX, p.CY, p.Depth, p.Twist, p.Speed};
       }(),
       {0.406339, 0.593583, 9.029167, -2, 3.881876}},
      {"rain 7",
       [] {
         auto p = NewRainParams(SplashSeed);
         return std::vector{double(p.Seed), p.SpeedMin, p.SpeedMax, p.Tail, p.Density};
       }(),
       {7, 5.095082, 15.807478, 7.89323, 0.732927}},
      {"fire 29",
       [] {
         auto p = NewFireParams(EmbersSeed);
         return std::vector{double(p.Seed), p.Rise, p.Sway};
       }(),
       {29, 5.001623, 2.324869}},
      {"stars 5",
       [] {
         auto p = NewStarParams(SaverSeed);
         return std::vector{double(p.Seed), p.Density, p.Speed};
       }(),
       {5, 0.061498, 0.237669}},
  };
  // The wanted values are written to six decimals, so 5e-7, half a unit of the last one, is all
  // the slack that rounding needs.
  for (const auto& c : cases) {
    ASSERT_EQ(c.got.size(), c.want.size());
    for (size_t i = 0; i < c.got.size(); ++i) EXPECT_NEAR(c.got[i], c.want[i], 5e-7) << c.name << " field " << i;
  }
  EXPECT_EQ(NewTunnelParams(7).Twist, TunnelTwists[3]);
  auto side = NewSideParams(PlasmaSeed);
  EXPECT_EQ(side.Plasma.Phase2, NewPlasmaParams(PlasmaSeed).Phase2);
  EXPECT_EQ(side.Lead, 3);
  EXPECT_EQ(side.Fade, 12);
}

TEST(Params, EveryDrawnValueLiesInItsRange) {
  std::set<double> twists;
  // Ranges are half-open: the low end may be drawn, the high end may not.
  auto in = [](double v, double lo, double hi) { return v >= lo && v < hi; };
  for (uint64_t seed = 0; seed < 10000; ++seed) {
    auto pl = NewPlasmaParams(seed);
    ASSERT_TRUE(in(pl.FreqX, 0.06, 0.16) && in(pl.FreqY, 0.06, 0.16) && in(pl.FreqDiag, 0.05, 0.12) &&
                in(pl.FreqRing, 0.1, 0.22) && in(pl.Speed, 0.5, 1.3))
        << seed;
    for (double ph : {pl.Phase1, pl.Phase2, pl.Phase3}) ASSERT_TRUE(in(ph, 0, 2 * M_PI)) << seed;
    auto tu = NewTunnelParams(seed);
    ASSERT_TRUE(in(tu.CX, 0.4, 0.6) && in(tu.CY, 0.4, 0.6) && in(tu.Depth, 6, 14) && in(tu.Speed, 2, 5)) << seed;
    twists.insert(tu.Twist);
    auto ra = NewRainParams(seed);
    ASSERT_TRUE(in(ra.SpeedMin, 5, 8) && in(ra.SpeedMax, 10, 16) && in(ra.Tail, 6, 11) &&
                in(ra.Density, 0.55, 0.9) && ra.Seed == seed)
        << seed;
    auto st = NewStarParams(seed);
    ASSERT_TRUE(in(st.Density, 0.045, 0.07) && in(st.Speed, 0.18, 0.3)) << seed;
    auto fi = NewFireParams(seed);
    ASSERT_TRUE(in(fi.Rise, 3.5, 5.5) && in(fi.Sway, 1.5, 3)) << seed;
  }
  // The set drops repeats, so this asks that all five twists turn up over the seeds and no other
  // value does.
  EXPECT_EQ(twists, (std::set<double>{0, 2, 3, -2, -3}));
  EXPECT_EQ(NewTunnelParams(12345).Depth, NewTunnelParams(12345).Depth);
}

TEST(Tools, HashNoiseEnvelopeAndGlyph) {
  EXPECT_EQ(Hash01(0, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(Hash01(1, 2, 3), 0.3678119264933774);
  EXPECT_EQ(Hash01(-1, 5), Hash01(~uint64_t{0}, 5));  // two's-complement words
  EXPECT_NE(Hash01(1, 2, 3), Hash01(3, 2, 1));

  EXPECT_DOUBLE_EQ(SmoothNoise(9, 4, 7), Hash01(4, 7, 9));  // on a lattice point: that corner
  EXPECT_DOUBLE_EQ(SmoothNoise(9, -3, 2), Hash01(-3, 2, 9));
  // Halfway between columns 4 and 5 both corners weigh one half, and row 7 is hit exactly, so row
  // 8 adds nothing.
  double mid = SmoothNoise(9, 4.5, 7);
  EXPECT_DOUBLE_EQ(mid, (Hash01(4, 7, 9) + Hash01(5, 7, 9)) / 2);
  // NaN and 1e300 cannot pick a lattice cell; each counts as coordinate 0.
  EXPECT_EQ(SmoothNoise(9, nan, 1e300), SmoothNoise(9, 0, 0));

  // The wanted values fit a smoothstep: 5,3,3 gives 0.84375 = 3·0.75² − 2·0.75³, three quarters of
  // the way up. Left of the lead it is 0, and a fade of 0 or below still gives 0.5 on the lead
  // column.
  struct Env {
    int x, lead, fade;
    double want;
  } envs[] = {{2, 3, 12, 0}, {3, 3, 0, 0.5}, {16, 3, 12, 1}, {3, 3, -5, 0.5}, {4, 3, 0, 1}, {5, 3, 3, 0.84375}};
  for (auto e : envs)
    EXPECT_DOUBLE_EQ(SideEnvelope(e.x, e.lead, e.fade), e.want) << e.x << "," << e.lead << "," << e.fade;

  // The first step lies between 0.12 and 0.13. Values past either end take the end glyph, and NaN
  // draws as blank.
  struct G {
    double v;
    std::string_view want;
  } glyphs[] = {{0, " "}, {0.12, " "}, {0.13, "░"}, {0.5, "▒"}, {1, "█"}, {7, "█"}, {-2, " "}, {nan, " "}};
  for (auto g : glyphs) EXPECT_EQ(Glyph(ShadeRamp, g.v), g.want) << g.v;
  EXPECT_EQ(Glyph({}, 0.9), " ");
}

}  // namespace
}  // namespace nuvrel::fx
