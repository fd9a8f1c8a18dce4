/*
 * Checks the colour arithmetic by value: hex text, sampling a palette, mixing, scaling, snapping
 * to steps, and the phase functions that move a shine over a drawing. Tables of inputs and
 * expected results cover the edges, with NaN, infinities and positions out of range each expected
 * to give a defined result. Mix and Cycle are also compared with references built on std::round
 * and std::fmod, and there equality is exact, so a faster formula that differs in the last bit
 * fails.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "art/color.hpp"

namespace nuvrel::art {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Color, HexIsLowerCaseWithLeadingZeros) {
  EXPECT_EQ(Hex({0xAB, 0x0C, 0xFF}), "#ab0cff");
  EXPECT_EQ(Hex(Black), "#000000");
}

// Stops are evenly spaced over 0..1. With red, Black and blue, x = 0.75 lies 1.5 segments in,
// halfway from Black to blue, and 127.5 rounds to 128.
TEST(Color, AtSamplesTheGradient) {
  const RGB red{255, 0, 0}, blue{0, 0, 255}, grey{10, 20, 30};
  struct Case {
    const char* name;
    Palette p;
    double x;
    RGB want;
  } cases[] = {
      {"empty is white", {}, 0.3, White},
      {"one stop at any x", {grey}, 0.7, grey},
      {"one stop at NaN", {grey}, nan, grey},
      {"two stops halfway rounds", {Black, RGB{255, 255, 255}}, 0.5, {128, 128, 128}},
      {"x = 1 is the last stop", {red, blue}, 1, blue},
      {"x beyond 1 is the last stop", {red, grey, blue}, 2, blue},
      {"NaN is the first stop", {red, blue}, nan, red},
      {"below 0 is the first stop", {red, blue}, -3, red},
      {"three stops: between the middle and last", {red, Black, blue}, 0.75, {0, 0, 128}},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.p, c.x), c.want) << c.name;
}

TEST(Color, MixScaleAndQuantize) {
  EXPECT_EQ(Mix(Black, White, 0.5), (RGB{128, 128, 128}));  // 127.5 rounds away from zero
  EXPECT_EQ(Mix(Black, White, -1), Black);
  EXPECT_EQ(Mix(Black, White, 7), White);
  EXPECT_EQ(Mix(White, Black, nan), White);
  EXPECT_EQ(Mix(RGB{200, 10, 0}, RGB{100, 30, 0}, 0.25), (RGB{175, 15, 0}));
  EXPECT_EQ(Scale(White, 0.42), (RGB{107, 107, 107}));
  EXPECT_EQ(Scale(RGB{40, 80, 120}, 0), Black);

  const RGB c{7, 8, 255};
  // Each channel goes to the nearest multiple of 16 with halves upwards: 7 falls to 0, 8 rises to
  // 16, and 255 would reach 256 but is held at 255. A step of 1 or less changes nothing.
  EXPECT_EQ(Quantize(c, 16), (RGB{0, 16, 255}));
  EXPECT_EQ(Quantize(c, 1), c);
  EXPECT_EQ(Quantize(c, 0), c);
  EXPECT_EQ(Quantize(c, -4), c);
  EXPECT_EQ(Quantize(RGB{23, 24, 248}, 16), (RGB{16, 32, 255}));  // 256 capped
}

// Mix rounds each channel without the maths library: the same bytes as std::round across channels
// and weights, the halves among them.
TEST(Color, MixRoundsAsStdRound) {
  for (int x = 0; x < 256; x += 3) {
    for (int y = 0; y < 256; y += 7) {
      for (int k = 0; k <= 64; ++k) {
        // Sixty-fourths are exact in binary, so true halves occur: x = 0, y = 7, k = 32 gives 3.5,
        // which must become 4.
        const double t = k / 64.0;
        const double v = std::round(x + (static_cast<double>(y) - x) * t);
        const auto want = static_cast<uint8_t>(v > 255 ? 255 : v);
        const RGB got = Mix(RGB{static_cast<uint8_t>(x), 0, 0}, RGB{static_cast<uint8_t>(y), 0, 0}, t);
        ASSERT_EQ(got.R, want) << x << " " << y << " " << t;
      }
    }
  }
}

TEST(Color, CycleShineAndDiagonal) {
  struct Case {
    double x, want;
  } cycles[] = {{0, 0}, {0.5, 0.5},   {1, 1},   {1.5, 0.5}, {-0.5, 0.5},
                {2, 0}, {3.25, 0.75}, {inf, 0}, {-inf, 0},  {nan, 0}};
  for (auto c : cycles) EXPECT_DOUBLE_EQ(Cycle(c.x), c.want) << "Cycle(" << c.x << ")";
  // Without fmod for most phases, still fmod's triangle to the last bit: the header's colours
  // follow it frame after frame.
  auto byFmod = [](double x) {
    double m = std::fmod(x, 2.0);
    // std::fmod keeps the sign of its dividend, so a negative phase is lifted by one period: -3.75
    // leaves -1.75, then 0.25.
    if (m < 0) m += 2;
    return m <= 1 ? m : 2 - m;
  };
  // These sit where rounding could differ: the smallest subnormal, neighbours of 2 and 3, and
  // values about 2^52, from which a double has no fraction.
  for (double x : {0x1p-1074, 0x1p-60, 0.1, 1.9999999999999998, 2.0000000000000004, 3.0000000000000004, 1e9 + 0.3,
                   0x1p52 - 0.5, 0x1p52, 0x1p52 + 2, 0x1p60 + 2048, -3.75, -0x1p53 - 2}) {
    EXPECT_EQ(Cycle(x), byFmod(x)) << x;
  }
  for (int k = 0; k < 20000; ++k) {
    const double x = 0.0125 * k + k / 199.0 * 0.8;  // a column's place along the band at frame k
    ASSERT_EQ(Cycle(x), byFmod(x)) << x;
  }

  EXPECT_NEAR(Shine(0.95, 3.05, 0.1), std::exp(-2.0), 1e-9);  // distance 0.1 through the wrap
  EXPECT_NEAR(Shine(0.95, 3.05, 0.1), 0.1353, 1e-4);
  EXPECT_DOUBLE_EQ(Shine(0.3, 0.3, 0.07), 1);
  EXPECT_NEAR(Shine(0.2, -0.8, 0.1), 1, 1e-9);  // the fraction of a negative phase is still 0..1
  for (double bad : {0.0, -1.0, nan, inf}) EXPECT_EQ(Shine(0.5, 0.5, bad), 0) << "width " << bad;
  EXPECT_EQ(Shine(nan, 0.5, 0.1), 0);
  EXPECT_EQ(Shine(0.5, inf, 0.1), 0);

  EXPECT_DOUBLE_EQ(Diagonal(0, 0, 10, 2), 0);
  // (4 + 3*1) / (10 + 3*2) = 7/16.
  EXPECT_DOUBLE_EQ(Diagonal(4, 1, 10, 2), 7.0 / 16);  // a row weighs three columns
  EXPECT_DOUBLE_EQ(Diagonal(40, 9, 10, 2), 1);        // clamped
  EXPECT_DOUBLE_EQ(Diagonal(3, 1, 0, 0), 0);
  EXPECT_DOUBLE_EQ(Diagonal(3, 1, 3, -1), 0);
}

}  // namespace
}  // namespace nuvrel::art
