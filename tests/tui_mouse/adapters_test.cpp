// The mouse adapters: palette and tag picker clicks and hover, wheel steps, the thread list's
// buttons and paging after a click, and the Home screen's feed.
#include <gtest/gtest.h>

#include "tui/core/help.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/palette.hpp"
#include "tui/reading/tag_picker.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_list/list_fixture.hpp"
#include "tui_core/fixture.hpp"
#include "tui_mouse/look.hpp"

namespace nuvrel::tui::testing {
namespace {

constexpr int kBodyTop = 1;

// The screen row whose text holds this, or -1.
int rowWith(rig& r, const std::string& text) {
  auto ls = r.run->lines();
  for (size_t y = 0; y < ls.size(); ++y) {
    if (ls[y].find(text) != std::string::npos) return static_cast<int>(y);
  }
  return -1;
}

TEST(PaletteMouse, ClickOnAMatchRunsItTheInputLineTakesNone) {
  rig r;
  auto p = newPalette(r.m());
  p->input = "limits";
  r.m().overlay = p;
  r.run->text();  // lays the palette out
  ASSERT_FALSE(p->matches(r.m()).empty());
  ASSERT_EQ(p->matches(r.m())[0].name, "limits");
  r.run->send(clickAt(10, kBodyTop + 0));
  EXPECT_EQ(r.m().overlay, p);
  EXPECT_EQ(p->hoverArea(r.m(), 0, 0, 100, 28), std::nullopt);
  EXPECT_EQ(p->hoverArea(r.m(), 0, 1, 100, 28), (tui::hoverArea{.y0 = 1, .y1 = 2}));
  EXPECT_EQ(p->hoverArea(r.m(), 0, 27, 100, 28), std::nullopt);  // past the matches
  r.run->send(clickAt(10, kBodyTop + 1));
  EXPECT_TRUE(std::dynamic_pointer_cast<limitsOverlay>(r.m().overlay.share()));
}

TEST(TagPickerMouse, RowTwoIsTheEmptyEntryRowsPastTheWindowTakeNoClick) {
  rig r;
  auto tl = newThreadList(r.m(), listDistrict, "d", "D");
  tl->vocab = {"a", "b", "c"};
  tl->vocabLoaded = true;
  tl->tag = "b";
  auto p = std::make_shared<tagPicker>(tl);
  r.m().overlay = p;
  EXPECT_EQ(p->hoverArea(r.m(), 0, 1, 100, 4), std::nullopt);
  EXPECT_EQ(p->hoverArea(r.m(), 0, 3, 100, 4), (tui::hoverArea{.y0 = 3, .y1 = 4}));
  EXPECT_EQ(p->hoverArea(r.m(), 0, 4, 100, 4), std::nullopt);  // window of two rows
  EXPECT_EQ(p->hoverArea(r.m(), 0, 6, 100, 28), std::nullopt);  // past the entries
  r.run->send(clickAt(3, kBodyTop + 2));
  EXPECT_EQ(tl->tag, "");
  EXPECT_FALSE(r.m().overlay);
}

TEST(TagPickerMouse, WhileTheTagsLoadClicksCountFromTheFirstDrawnChoice) {
  struct cse {
    std::string what;
    int y;
    bool picks;  // the click picks "(all threads)"
  };
  // Title, blank, "Loading…", then the one choice.
  const std::vector<cse> table = {
      {"the status line", 2, false}, {"the first choice", 3, true}, {"below the choices", 4, false}};
  for (const cse& c : table) {
    rig r;
    auto tl = newThreadList(r.m(), listDistrict, "d", "D");
    tl->tag = "b";
    auto p = std::make_shared<tagPicker>(tl);
    r.m().overlay = p;
    auto v = tuikit::PlainLines(p->view(drawCtx(r.m()), 40, 6));
    ASSERT_EQ(v[2], "Loading…");
    EXPECT_EQ(p->hoverArea(r.m(), 0, c.y, 40, 6).has_value(), c.picks) << c.what;
    (void)p->click(r.m(), 0, c.y, 40, 6);
    EXPECT_EQ(tl->tag, c.picks ? "" : "b") << c.what;
    EXPECT_EQ(r.m().overlay == nullptr, c.picks) << c.what;
  }
}

TEST(WheelSteps, OverlaysDeclareTheirs) {
  rig r;
  EXPECT_EQ(newPalette(r.m())->wheelStep(), 1);
  EXPECT_EQ(newHelp(r.m())->wheelStep(), 3);
  EXPECT_EQ(tagPicker(nullptr).wheelStep(), 1);
}

TEST(HomeMouse, RowsAreTheFeedsBelowTheStripAClickNearTheEndAsksTheNextPage) {
  auto api = std::make_shared<client::testkit::FakeAPI>();
  rig r({}, api);
  ASSERT_TRUE(r.m().panes);
  std::shared_ptr<threadList> home = r.m().panes->sub.share();
  home->reload(r.m());
  r.run->send(page(*home, pageOf(1, 6, "6"), true));
  ASSERT_TRUE(r.m().geo.stripInList);
  // Clicks land on the rows where the titles are drawn, under the strip.
  const std::vector<std::pair<std::string, int>> rows = {{"Thread 2", 1}, {"Thread 5", 4}, {"Thread 1", 0}};
  for (const auto& [title, i] : rows) {
    int y = rowWith(r, title);
    ASSERT_GT(y, kBodyTop) << title << "\n" << r.run->text();
    home->loadingMore = false;
    r.run->feed(clickAt(8, y));
    EXPECT_EQ(home->cursor, i) << title;
    // Within three rows of the end the list asks for its next page, as the move keys do.
    EXPECT_EQ(home->loadingMore, i >= 3) << title;
    r.run->settle();
  }
}

TEST(HomeMouse, AClickInTheFeedGivesItTheKeysAndTakesTheStripSelectionAway) {
  struct cse {
    std::string what;
    int y;  // -1: the row of "Thread 2"
    bool moves;
    bool bar;  // the strip selected after the click
  };
  // A click on the strip gives the feed pane the keys with the strip selected.
  const std::vector<cse> table = {
      {"a feed row", -1, true, false}, {"an empty row below", 20, true, false}, {"the strip", kBodyTop, true, true}};
  for (const cse& c : table) {
    rig r({}, std::make_shared<client::testkit::FakeAPI>());
    std::shared_ptr<threadList> home = r.m().panes->sub.share();
    home->reload(r.m());
    r.run->send(page(*home, pageOf(1, 3), true));
    ASSERT_TRUE(r.m().geo.stripInList);
    r.m().panes->foc = 0;
    r.m().panes->onBar = true;
    r.run->send(clickAt(8, c.y < 0 ? rowWith(r, "Thread 2") : c.y));
    EXPECT_EQ(r.m().panes->foc, c.moves ? 1 : 0) << c.what;
    EXPECT_EQ(r.m().panes->onBar, c.bar) << c.what;
  }
}

TEST(ThreadListMouse, TheSecondButtonIsPressedOnItsCells) {
  rig r({}, std::make_shared<client::testkit::FakeAPI>());
  auto l = newThreadList(r.m(), listDistrict, "garden", "Garden");
  l->nuvrel = "tools";  // an unlisted nuvrel: "[ Subnuvrels ]" beside "[ New thread ]"
  r.m().stack.push_back(l);
  r.run->text();
  ASSERT_EQ(l->secondButton(r.m()), "[ Subnuvrels ]");
  r.run->send(clickAt(15, kBodyTop));  // between the buttons
  EXPECT_EQ(r.m().stack.back(), l);
  r.run->send(clickAt(17, kBodyTop));
  EXPECT_TRUE(std::dynamic_pointer_cast<subnuvrelList>(r.m().stack.back().share()));
}

}  // namespace
}  // namespace nuvrel::tui::testing
