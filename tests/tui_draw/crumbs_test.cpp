/*
 * Checks how a trail of crumbs is fitted into a number of cells, and how labels are cleaned for
 * it. fitCrumbs drops crumbs from the front and shortens the later ones, and reports how many it
 * dropped beside the texts that stay. The last crumb is the one held longest; when even that
 * cannot be shown usefully the result is empty. crumbsRoomLeast has to agree with fitCrumbs to the
 * cell.
 */
#include "tui/draw/crumbs.hpp"

#include <gtest/gtest.h>

namespace nuvrel::tui {
namespace {

TEST(DrawCrumbs, WorkedFitting) {
  std::vector<std::string> trail{"Arts", "Painting", "Oils"};
  struct Case {
    int room;
    fittedCrumbs want;
  };
  // A separator takes 3 cells and dropped crumbs leave a "…" in front. The whole trail is 4 + 3 +
  // 8 + 3 + 4 = 22; for 15, "… › Pai… › Oils" is 1 + 3 + 4 + 3 + 4.
  std::vector<Case> cases{
      {22, {0, {"Arts", "Painting", "Oils"}}},
      {20, {1, {"Painting", "Oils"}}},
      {15, {1, {"Pai…", "Oils"}}},
      {10, {2, {"Oils"}}},
      {6, {2, {"O…"}}},
      // "… › …" says nothing: no trail at all.
      {5, {}},
      {0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(fitCrumbs(trail, c.room), c.want) << c.room;
}

TEST(DrawCrumbs, ShortTrailsAreShortenedNotDropped) {
  EXPECT_EQ(fitCrumbs({"Painting", "Oils"}, 12), (fittedCrumbs{0, {"Pain…", "Oils"}}));
  // A second-to-last crumb of 4 cells is not shortened: only the last one stays.
  EXPECT_EQ(fitCrumbs({"Home", "Subscribed"}, 14), (fittedCrumbs{1, {"Subscribed"}}));
  EXPECT_EQ(fitCrumbs({"Subscribed"}, 5), (fittedCrumbs{0, {"Subs…"}}));
  EXPECT_EQ(fitCrumbs({"Subscribed"}, 2), (fittedCrumbs{0, {"S…"}}));
  EXPECT_EQ(fitCrumbs({"Subscribed"}, 1), (fittedCrumbs{}));
  // "… › S…" would need 6 cells. The lone crumb above fits in 5 because nothing was dropped before
  // it.
  EXPECT_EQ(fitCrumbs({"Home", "Subscribed"}, 5), (fittedCrumbs{}));
  EXPECT_EQ(fitCrumbs({}, 5), (fittedCrumbs{}));
}

// The header gives its suffix only the room in which every crumb stays.
TEST(DrawCrumbs, LeastRoomKeepsEveryCrumb) {
  const std::vector<std::vector<std::string>> trails{
      {"Arts", "Painting", "Oils"}, {"Painting", "Oils"}, {"Home", "Subscribed"}, {"Subscribed"}, {"Home"}};
  for (const auto& t : trails) {
    // Tried at the returned room and one cell below, so a result that is too large fails as well
    // as one too small.
    int least = crumbsRoomLeast(t);
    fittedCrumbs at = fitCrumbs(t, least), below = fitCrumbs(t, least - 1);
    EXPECT_TRUE(at.dropped == 0 && at.texts.size() == t.size()) << t[0];
    EXPECT_FALSE(below.dropped == 0 && below.texts.size() == t.size()) << t[0];
  }
  EXPECT_EQ(crumbsRoomLeast({}), 0);
}

TEST(DrawCrumbs, LabelsAreCleanedToOneLine) {
  EXPECT_EQ(crumbText("  Night\n\tOwls \x1b[31m  club "), "Night Owls club");
  // The no-break space and the wide ideographic space count as blanks, and a run of them becomes
  // one plain space.
  EXPECT_EQ(oneLine("a\u00a0\u3000b"), "a b");
  EXPECT_EQ(subnuvrelCrumb("jazz"), "s/jazz");
}

}  // namespace
}  // namespace nuvrel::tui
