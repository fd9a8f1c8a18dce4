/*
 * Checks how a Theme gets its colours from the mode, NO_COLOR, the theme name, a custom
 * description and the colours a terminal reports. Build returns the theme paired with a report, so
 * the tests read the colours from the first and, from the second, the background measured against
 * and the names of the parts that failed. Two local helpers supply a stand-alone environment
 * lookup and expected colours from hex. The later tests call the pieces around Build directly:
 * zones, palette snapping, animation choice, hex parsing and the terminal's own description.
 */
#include "tui/draw/theme.hpp"

#include <gtest/gtest.h>

namespace nuvrel::tui {
namespace {

// The lambda holds its own copy of noColor, so the lookup may outlive the argument and the process
// environment plays no part. nullopt means the variable is unset.
EnvFunc envWith(std::optional<std::string> noColor) {
  return [noColor](std::string_view k) -> std::optional<std::string> {
    if (k == "NO_COLOR") return noColor;
    return std::nullopt;
  };
}

// The result of ParseHex is dereferenced unchecked, so pass only hex that parses.
term::Color rgb(std::string_view hex) {
  auto c = *ParseHex(hex);
  return term::Color::RGB(c.R, c.G, c.B);
}

TEST(DrawTheme, ContrastIsTheWCAGRatio) {
  // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The lighter
  // colour goes on top whichever argument it is, and equal colours give 1.
  EXPECT_DOUBLE_EQ(Contrast({255, 255, 255}, {0, 0, 0}), 21.0);
  EXPECT_DOUBLE_EQ(Contrast({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(Contrast({10, 20, 30}, {10, 20, 30}), 1.0);
}

TEST(DrawTheme, ColourFollowsModeAndNoColor) {
  // Mode 0 obeys NO_COLOR, mode 1 keeps colour even when it is set, and mode 2 drops colour even
  // when it is not. A null lookup counts as unset.
  EXPECT_FALSE(Build(0, envWith("1"), "house", nullptr, nullptr).first.Colored());
  EXPECT_TRUE(Build(0, envWith(""), "house", nullptr, nullptr).first.Colored());
  EXPECT_TRUE(Build(0, envWith(std::nullopt), "house", nullptr, nullptr).first.Colored());
  EXPECT_TRUE(Build(1, envWith("1"), "house", nullptr, nullptr).first.Colored());
  EXPECT_FALSE(Build(2, envWith(std::nullopt), "house", nullptr, nullptr).first.Colored());
  EXPECT_TRUE(Build(0, nullptr, "house", nullptr, nullptr).first.Colored());
  // The monochrome theme keeps its attributes and writes no colour at all.
  Theme mono = monoTheme();
  EXPECT_EQ(mono.Name(), "house");
  EXPECT_TRUE(mono.Primary.bold());
  EXPECT_TRUE(mono.Error.underline());
  for (const auto* st : {&mono.Primary, &mono.Dim, &mono.Selected, &mono.Link, &mono.Quote}) {
    EXPECT_TRUE(st->fg().none());
    EXPECT_TRUE(st->bg().none());
  }
}

TEST(DrawTheme, NamesOtherThanTerminalGiveTheHouseTheme) {
  for (std::string_view name : {"house", "", "whatever"}) {
    auto [t, rep] = Build(1, nullptr, name, nullptr, nullptr);
    EXPECT_EQ(t.Name(), "house");
    EXPECT_TRUE(rep.Failed.empty());
    EXPECT_TRUE(rep.Background.empty());
    EXPECT_EQ(t.Primary.fg(), rgb("#00E5FF"));
    EXPECT_TRUE(t.Selected.bold());
  }
  // The house theme is what a role-less description on black builds.
  Spec plain;
  // A description takes the custom path even without roles: the theme is named "custom" and the
  // report names the black background it was checked against, though the roles match the house
  // theme.
  auto [built, rep] = Build(1, nullptr, "", &plain, nullptr);
  Theme house = houseTheme();
  EXPECT_EQ(built.Dim, house.Dim);
  EXPECT_EQ(built.Selected, house.Selected);
  EXPECT_EQ(built.Link, house.Link);
  EXPECT_TRUE(rep.Failed.empty());
  EXPECT_EQ(rep.Background, "#000000");
  EXPECT_EQ(built.Name(), "custom");
}

TEST(DrawTheme, TerminalWithoutReportedColoursUsesPaletteEntriesUnchecked) {
  auto [t, rep] = Build(1, nullptr, "terminal", nullptr, nullptr);
  // With no reported colours there is no contrast to measure, so roles keep their palette index
  // and the report stays empty. The gradient and zones need real RGB values and take them from the
  // xterm palette.
  EXPECT_EQ(t.Primary.fg(), term::Color::Basic(14));
  EXPECT_EQ(t.Dim.fg(), term::Color::Basic(8));
  EXPECT_TRUE(t.Snapped());
  EXPECT_TRUE(rep.Background.empty());
  EXPECT_TRUE(rep.Failed.empty());
  EXPECT_EQ(t.Gradient().front(), xtermPalette()[14]);
  EXPECT_EQ(t.Zone(0), xtermPalette()[13]);
}

TEST(DrawTheme, LightBackgroundFallsBackToBlackAndReports) {
  Spec s;
  s.Background = RGB{255, 255, 255};
  auto [t, rep] = Build(1, nullptr, "", &s, nullptr);
  EXPECT_EQ(t.Text.fg(), rgb("#000000"));
  EXPECT_EQ(rep.Background, "#ffffff");
  // The report's names are sorted, which lets other tests compare the whole vector in alphabetical
  // order.
  EXPECT_TRUE(std::is_sorted(rep.Failed.begin(), rep.Failed.end()));
  EXPECT_NE(std::find(rep.Failed.begin(), rep.Failed.end(), "text"), rep.Failed.end());
}

TEST(DrawTheme, RoleValues) {
  TermColors tc;
  tc.Set(7, RGB{0x10, 0x10, 0x10});  // too dark on black
  tc.BG = RGB{0, 0, 0};
  Spec s;
  // Five kinds of value: short hex, a reported index, an index with a leading zero, a word, and an
  // unreported index. Only "dim" reaches the report, because it named a known colour that then
  // failed the contrast check.
  s.Roles = {{"text", "#abc"}, {"dim", "7"}, {"ok", "07"}, {"warning", "red"}, {"quote", "3"}};
  auto [t, rep] = Build(1, nullptr, "", &s, &tc);
  EXPECT_EQ(t.Text.fg(), rgb("#aabbcc"));
  EXPECT_EQ(t.Dim.fg(), rgb("#8A93A6"));  // the reported entry 7 failed: house colour
  EXPECT_EQ(t.Ok.fg(), rgb("#3DFF8F"));   // not a palette index: house, silently
  EXPECT_EQ(t.Warning.fg(), rgb("#FFD60A"));
  EXPECT_EQ(t.Quote.fg(), term::Color::Basic(3));  // unreported entry: drawn by index, unchecked
  EXPECT_EQ(rep.Failed, (std::vector<std::string>{"dim"}));
}

TEST(DrawTheme, GradientZonesAndBreath) {
  Spec s;
  s.Background = RGB{0, 0, 0};
  // Eight stops are given and six are kept.
  s.Gradient = Palette(8, RGB{200, 200, 200});
  auto [t, rep] = Build(1, nullptr, "", &s, nullptr);
  EXPECT_EQ(t.Gradient().size(), 6u);
  s.Gradient = {RGB{255, 0, 0}};
  EXPECT_TRUE(Build(1, nullptr, "", &s, nullptr).second.Failed.empty());
  // Near-black stops on black are unreadable, so gradient, zones and breath each fall back to the
  // defaults. Zones are reported once by name, though only the second of the two is dark.
  s.Gradient = {RGB{1, 1, 1}, RGB{2, 2, 2}};
  s.Zones = {RGB{255, 255, 255}, RGB{3, 3, 3}};
  s.Breath = RGB{4, 4, 4};
  auto [t2, rep2] = Build(1, nullptr, "", &s, nullptr);
  EXPECT_EQ(rep2.Failed, (std::vector<std::string>{"breath", "gradient", "zones"}));
  EXPECT_EQ(t2.Gradient().size(), 4u);  // the default gradient
  EXPECT_EQ(t2.look.zones[1], *ParseHex("#E06BF2"));
  EXPECT_EQ(t2.Breath(), *ParseHex("#FF2BD6"));
}

TEST(DrawTheme, ZonesBounceSnapAndAnimations) {
  Theme h = houseTheme();
  EXPECT_EQ(h.Zone(-3), h.Zone(3));
  EXPECT_EQ(h.Zone(5), *ParseHex("#7A7EFF"));
  EXPECT_EQ(h.Zone(8), *ParseHex("#FF5FB7"));
  // Black does not snap to entry 0, so it cannot merge with a black background.
  EXPECT_NE(snapIndex({0, 0, 0}), 0);
  EXPECT_EQ(snapIndex(*ParseHex("#CD0000")), 1);
  // The choice changes exactly at 20, is back at "blocks" at 240, and a negative time also gives
  // "blocks".
  EXPECT_EQ(CycleAnimation(19.9), "blocks");
  EXPECT_EQ(CycleAnimation(20), "ascii");
  EXPECT_EQ(CycleAnimation(240), "blocks");
  EXPECT_EQ(CycleAnimation(-5), "blocks");
  EXPECT_EQ(BandAnimation("density"), "ascii");
  // "cycle" is accepted as a setting but is no animation itself.
  EXPECT_TRUE(KnownAnimationChoice("cycle"));
  EXPECT_FALSE(KnownAnimation("cycle"));
  EXPECT_EQ(HouseRole("ok_dark"), "#1FA85A");
  EXPECT_EQ(HouseRole("nope"), "");
}

TEST(DrawTheme, ParseHexForms) {
  EXPECT_EQ(ParseHex(" #0xabc "), (RGB{0xaa, 0xbb, 0xcc}));
  EXPECT_EQ(ParseHex(" 0XAbCdEf "), (RGB{0xab, 0xcd, 0xef}));
  EXPECT_EQ(ParseHex("#abc"), (RGB{0xaa, 0xbb, 0xcc}));
  EXPECT_EQ(ParseHex("#abcd"), std::nullopt);
  // Six characters would pass a length check alone; the sign has to be refused as a digit.
  EXPECT_EQ(ParseHex("-12345"), std::nullopt);
}

TEST(DrawTheme, TerminalSpecUsesTheTerminalPaletteOnlyWhenComplete) {
  TermColors tc;
  for (int i : {1, 4, 5, 6, 9, 11, 12, 13, 14}) tc.Set(i, RGB{static_cast<uint8_t>(i), 0, 0});
  Spec s = TerminalSpec(&tc);
  EXPECT_FALSE(s.Snap);
  EXPECT_EQ(s.Gradient.front(), (RGB{14, 0, 0}));
  // Clearing bit 9 marks entry 9 as unreported while its RGB value stays stored. One missing entry
  // out of the nine is enough to turn Snap on.
  tc.Have &= static_cast<uint16_t>(~(1u << 9));
  EXPECT_TRUE(TerminalSpec(&tc).Snap);
  Theme snapped = Build(1, nullptr, "terminal", nullptr, &tc).first;
  // A snapping theme keys a colour by its palette entry, others by the lower-case hex of the exact
  // colour.
  EXPECT_EQ(snapped.FgKey({205, 0, 0}), "i1");
  EXPECT_EQ(houseTheme().FgKey({205, 0, 0}), "#cd0000");
}

}  // namespace
}  // namespace nuvrel::tui
