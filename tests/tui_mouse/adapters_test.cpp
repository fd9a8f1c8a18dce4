// The core overlays' mouse adapters: palette and tag picker clicks and hover, wheel steps.
#include <gtest/gtest.h>

#include "tui/core/help.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/picker.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

constexpr int kBody = 1;

term::Msg clickAt(int x, int y) { return term::MouseClickMsg{{x, y, term::MouseButton::Left, 0}}; }

TEST(PaletteMouse, ClickOnAMatchRunsItTheInputLineTakesNone) {
  rig r;
  auto p = newPalette(r.m());
  p->input = "limits";
  r.m().overlay = p;
  r.run->text();  // lays the palette out
  ASSERT_FALSE(p->matches(r.m()).empty());
  ASSERT_EQ(p->matches(r.m())[0].name, "limits");
  r.run->send(clickAt(10, kBody + 0));
  EXPECT_EQ(r.m().overlay, p);
  EXPECT_EQ(p->hoverArea(r.m(), 0, 0, 100, 28), std::nullopt);
  EXPECT_EQ(p->hoverArea(r.m(), 0, 1, 100, 28), (tui::hoverArea{.y0 = 1, .y1 = 2}));
  EXPECT_EQ(p->hoverArea(r.m(), 0, 27, 100, 28), std::nullopt);  // past the matches
  r.run->send(clickAt(10, kBody + 1));
  EXPECT_TRUE(std::dynamic_pointer_cast<limitsOverlay>(r.m().overlay));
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
  r.run->send(clickAt(3, kBody + 2));
  EXPECT_EQ(tl->tag, "");
  EXPECT_FALSE(r.m().overlay);
}

TEST(WheelSteps, OverlaysDeclareTheirs) {
  rig r;
  EXPECT_EQ(newPalette(r.m())->wheelStep(), 1);
  EXPECT_EQ(newHelp(r.m())->wheelStep(), 3);
  EXPECT_EQ(tagPicker(nullptr).wheelStep(), 1);
}

}  // namespace
}  // namespace nuvrel::tui::testing
