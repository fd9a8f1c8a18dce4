#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tui/draw/artpaint.hpp"

namespace nuvrel::tui {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class ArtPaint : public ::testing::Test {
 protected:
  void SetUp() override { term::SetDefaultProfile(term::Profile::TrueColor); }
  void TearDown() override { term::SetDefaultProfile(was); }
  term::Profile was = term::DefaultProfile();
  Theme house = houseTheme(), mono = monoTheme();
  std::string in(RGB c, std::string_view text) { return paintArtRun(c, text, house); }
};

TEST_F(ArtPaint, ShineMixBrightensUnderTheHighlight) {
  EXPECT_EQ(shineMix(art::Black, art::White, 0.5, 7.5, shineWidth), (RGB{204, 204, 204}));  // 0.8 at the centre
  EXPECT_EQ(shineMix(RGB{10, 20, 30}, art::White, 0.0, 0.5, shineWidth), (RGB{10, 20, 30}));
}

// Far from the highlight, shineMix leaves the base without working the shine out: the same colour as
// the shine's own mix, on both sides of the distance where it stops, for the farthest-apart channels.
TEST_F(ArtPaint, ShineMixFarFromTheHighlightIsTheShinesMix) {
  const RGB pairs[][2] = {{art::Black, art::White}, {art::White, art::Black}, {RGB{10, 128, 250}, RGB{255, 0, 3}}};
  for (const auto& [base, highlight] : pairs) {
    for (double time : {0.0, 0.5, 3.97}) {
      for (int i = 0; i <= 4000; ++i) {
        const double pos = i / 4000.0;
        ASSERT_EQ(shineMix(base, highlight, pos, time, shineWidth),
                  art::Mix(base, highlight, 0.8 * art::Shine(pos, time, shineWidth)))
            << pos << " at " << time;
      }
    }
  }
}

TEST_F(ArtPaint, PaintArtRunsAndColours) {
  EXPECT_TRUE(paintArt({}, house.Gradient(), true, 0, 0, 0, house).empty());
  for (const Theme* th : {&house, &mono})  // blanks never carry styling
    EXPECT_EQ(paintArt({"    ", ""}, house.Gradient(), true, 0.3, 1.2, 0.5, *th),
              (std::vector<std::string>{"    ", ""}));

  EXPECT_EQ(paintArt({"██░░", "█ ▓"}, house.Gradient(), true, 0, 0, 0, mono),
            (std::vector<std::string>{mono.Primary.Render("██") + mono.Dim.Render("░░"),
                                      mono.Primary.Render("█") + " " + mono.Dim.Render("▓")}));

  // Lift 1: every colour white; a shade white at 42 % (107), quantised to 112.
  const RGB shade{112, 112, 112};
  EXPECT_EQ(
      paintArt({"█▒█ █", "░"}, house.Gradient(), true, 0.4, 2.0, 1, house),
      (std::vector<std::string>{in(art::White, "█") + in(shade, "▒") + in(art::White, "█") + " " + in(art::White, "█"),
                                in(shade, "░")}));

  // One stop: that stop everywhere, quantised; the shine off and no lift leave it alone.
  const Palette violet{{100, 50, 200}};
  EXPECT_EQ(paintArt({"██▓▀"}, violet, false, 0.7, 0.0, 0, house),
            (std::vector<std::string>{in({96, 48, 208}, "██") + in({48, 16, 80}, "▓") + in({96, 48, 208}, "▀")}));
  // The shine on brightens the cells under it and only those.
  auto shone = paintArt({"████████████████████"}, violet, true, 0, 0.0, 0, house);
  EXPECT_TRUE(shone[0].starts_with(in({224, 208, 240}, "█")));
  EXPECT_NE(shone, paintArt({"████████████████████"}, violet, false, 0, 0.0, 0, house));
  EXPECT_NE(shone[0].find("38;2;96;48;208m"), std::string::npos);  // far from it: the stop itself
}

TEST_F(ArtPaint, GradientBands) {
  BandStyles black;
  black.fill(term::Style().Foreground(house.Fg(art::Black)));
  EXPECT_EQ(gradientBands(house.Gradient(), 0.3, 0, house), black);
  EXPECT_EQ(gradientBands(house.Gradient(), 0.3, 1, mono), (BandStyles{mono.Dim, mono.Dim, mono.Dim, mono.Text}));

  auto bands = gradientBands({art::White}, 0, 1, house);  // levels 0.18, 0.4, 0.65, 0.9 of white, quantised
  const uint8_t want[] = {48, 96, 160, 224};
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(bands[k], term::Style().Foreground(house.Fg({want[k], want[k], want[k]}))) << k;
}

TEST_F(ArtPaint, BandSpan) {
  BandStyles b;
  for (uint8_t k = 0; k < 4; ++k) b[k] = term::Style().Foreground(term::Color::RGB(k * 60, 0, 0));
  const std::vector<double> v{0.34, 0.35, 0.649, 0.65, 0.849, 0.85};
  EXPECT_EQ(bandSpan(v, fx::ShadeRamp, 0, 6, b),
            b[0].Render("░") + b[1].Render("░▓") + b[2].Render("▓▓") + b[3].Render("▓"));

  const std::vector<double> row{0.1, nan, 0.05, 0.9, 1.0};  // blanks and NaN stay inside band 0's run
  struct Case {
    int first, end;
    std::string want;
  } cases[] = {
      {0, 5, b[0].Render("   ") + b[3].Render("██")},
      {-4, 2, b[0].Render("  ")},
      {3, 99, b[3].Render("██")},
      {2, 2, ""},
      {4, 1, ""},
      {5, 9, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bandSpan(row, fx::ShadeRamp, c.first, c.end, b), c.want) << c.first << ".." << c.end;
  EXPECT_EQ(bandSpan(row, {}, 3, 5, b), b[3].Render("  "));
}

// A run's opening, from a table or written digit by digit, is what the style writes, in every
// profile, on the quantised grid and off it.
TEST_F(ArtPaint, OpeningsAreTheStylesOwn) {
  const Theme snapped =
      Build(
          1, [](std::string_view) { return std::optional<std::string>(); }, "terminal", nullptr, nullptr)
          .first;
  ASSERT_TRUE(snapped.Snapped());
  const RGB colours[] = {art::Black, art::White, {16, 32, 48}, {255, 0, 240}, {7, 200, 99}, {100, 10, 1}};
  for (term::Profile p :
       {term::Profile::NoColor, term::Profile::ANSI16, term::Profile::ANSI256, term::Profile::TrueColor}) {
    term::SetDefaultProfile(p);
    for (const Theme* th : {static_cast<const Theme*>(&house), &snapped})
      for (RGB c : colours) {
        EXPECT_EQ(artOpening(c, *th), term::Style().Foreground(th->Fg(c)).Prefix(p))
            << static_cast<int>(p) << " " << art::Hex(c) << " " << th->Snapped();
      }
  }
}

}  // namespace
}  // namespace nuvrel::tui
