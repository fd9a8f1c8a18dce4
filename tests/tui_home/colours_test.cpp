// Zone colours: tint, depth and the zone's position in the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/rail_colours.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// The three channels differ and none is at 255, so both ends of the tint show: amount 0 must give
// this exact colour and amount 1 plain white.
const RGB kZone{200, 100, 0};

// Builds the expected style from nothing, without the underline the tests put on their base.
// Equality with it therefore also shows that a coloured name drops the base's attributes.
term::Style fg(term::Color c, bool bold = false) {
  term::Style s;
  s.Foreground(c);
  if (bold) s.Bold();
  return s;
}

TEST(ZoneColours, TintAndDepth) {
  const Theme mono = monoTheme(), house = houseTheme();
  Theme snap = house;
  snap.look.snap = true;
  // Underlined so that a returned base cannot be mistaken for an empty style.
  term::Style base;
  base.Underline();
  EXPECT_EQ(railName(kZone, 0, false, mono, base), base) << "no colour: base, and a zone is not bold";
  EXPECT_EQ(railTint(kZone, true, 0.3, mono, base), base);
  EXPECT_EQ(railTint(kZone, false, 0, house, base), fg(term::Color::RGB(200, 100, 0)));
  EXPECT_EQ(railTint(kZone, false, 1, house, base), fg(term::Color::RGB(255, 255, 255)));
  EXPECT_EQ(railTint(kZone, false, 7, house, base), fg(term::Color::RGB(255, 255, 255))) << "held to 1";
  EXPECT_EQ(railName(kZone, 0, true, house, base), fg(term::Color::RGB(200, 100, 0), true)) << "quiet zone: bold colour";
  // Depth sets how far the colour goes towards white: 0.45 for depth 1 and 0.65 for depth 2, while
  // depth 0 above keeps the pure colour.
  EXPECT_EQ(railName(kZone, 1, false, house, base), fg(house.Fg(art::Mix(kZone, {255, 255, 255}, 0.45))));
  EXPECT_EQ(railName(kZone, 2, false, house, base), fg(house.Fg(art::Mix(kZone, {255, 255, 255}, 0.65))));
  EXPECT_EQ(railName(kZone, 1, true, house, base), base) << "quiet district keeps base";
  EXPECT_EQ(railTint(kZone, false, 0.45, snap, base).fg().kind(), term::Color::Kind::Basic) << "snapping: palette index";
}

TEST(ZoneColours, ByPositionInZoneList) {
  Theme th = houseTheme();
  th.look.zones.clear();  // the built-in list, which bounces
  Deps d;
  d.Theme = std::make_shared<Theme>(th);
  rig g(std::move(d));
  Model& m = g.m();
  for (int i = 0; i < 10; ++i) m.zones.push_back({.Slug = "z" + std::to_string(i)});
  // Five colours walked up and back down, a cycle of eight: position 5 is 8 - 5 = 3, position 8
  // starts again at 0 and position 9 is 1.
  const std::vector<int> want = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1};
  for (int i = 0; i < 10; ++i) {
    auto [c, found] = zoneHue(m, "z" + std::to_string(i));
    EXPECT_TRUE(found);
    EXPECT_EQ(c, th.Zone(want[static_cast<size_t>(i)])) << "position " << i;
  }
  // Without this the loop above would also pass on a list that repeats one colour.
  EXPECT_NE(th.Zone(0), th.Zone(1));
  EXPECT_FALSE(zoneHue(m, "nowhere").second);
  // The district leads to its zone and the zone's position to the colour: d is in z2, third in the
  // list, hence Zone(2).
  m.districts = {{.Slug = "d", .Zone = "z2"}, {.Slug = "lost", .Zone = "gone"}};
  term::Style base;
  EXPECT_EQ(railNameOf(m, "d", 1, false, base), railName(th.Zone(2), 1, false, th, base));
  EXPECT_EQ(railNameOf(m, "lost", 1, false, base), base) << "zone not listed";
  EXPECT_EQ(railNameOf(m, "unknown", 1, false, base), base) << "district not listed";
}

}  // namespace
}  // namespace nuvrel::tui
