// Hover tracking: the target under the pointer, its input-rate rule, and the watch that drops it
// when the screen underneath changes.
#include <gtest/gtest.h>

#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/themes/themes.hpp"
#include "tui_core/fixture.hpp"
#include "tui_mouse/fakes.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kBody = 1;
constexpr int kFooter = 29;

term::Msg moveTo(int x, int y) { return term::MouseMotionMsg{{x, y, term::MouseButton::None, 0}}; }

// A change made by the test takes effect as one made by a message would: the watch runs after it.
void settle(rig& r) { r.run->send(term::FocusMsg{}); }

template <class S>
std::shared_ptr<S> onTop(rig& r, std::shared_ptr<S> s) {
  r.m().stack.push_back(s);
  (void)r.m().View();  // the mouse reads the layout as last drawn
  settle(r);
  return s;
}

TEST(Hover, RowUnderThePointerAndNothingElsewhere) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5, 1));
  r.run->send(moveTo(10, kBody + 3));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::listRow, .i = 2}));
  r.run->send(moveTo(10, kBody + 0));  // heading
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  r.run->send(moveTo(10, kBody + 3));
  r.run->send(moveTo(10, kBody + 20));  // below the list
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

TEST(Hover, FooterHintsThatNameAKeyOnly) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  auto spans = footerHints(r.m());
  r.run->send(moveTo(spans[0].x, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::hint, .i = 0}));
  r.run->send(moveTo(spans[1].x, kFooter));  // "↑↓ move"
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  r.run->send(moveTo(spans[2].x + 2, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::hint, .i = 2}));
}

TEST(Hover, WhileThePromptShowsOnlyYesAndNo) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  r.m().quitAsk = true;
  settle(r);
  r.run->send(moveTo(3, kBody + 1));
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  r.run->send(moveTo(6, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::yesNo, .i = 0}));
  r.run->send(moveTo(8, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::yesNo, .i = 1}));
  r.run->send(moveTo(7, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

TEST(Hover, OverlayAreasAndListButtons) {
  rig r;
  onTop(r, std::make_shared<buttonList>());
  r.run->send(moveTo(5, kBody));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::button, .y0 = 0, .x0 = 0, .x1 = 12}));
  r.m().overlay = std::make_shared<fakeOverlay>();
  settle(r);
  r.run->send(moveTo(5, kBody + 2));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::button, .y0 = 2, .x0 = 2, .x1 = 10}));
  r.run->send(moveTo(50, kBody + 5));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::field, .y0 = 4, .y1 = 6}));
  r.run->send(moveTo(50, kBody + 7));
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

TEST(Hover, DroppedWhenTheScreenUnderneathChanges) {
  auto hovered = [](rig& r) {
    r.run->send(moveTo(10, kBody + 2));
    return hoverTarget(r.m()).kind == hoverKind::listRow;
  };
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  ASSERT_TRUE(hovered(r));
  // Opening an overlay clears it at once, without motion.
  r.m().overlay = std::make_shared<fakeForm>();
  r.run->send(term::FocusMsg{});
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  r.m().overlay.reset();
  r.run->send(term::FocusMsg{});
  ASSERT_TRUE(hovered(r));
  r.run->send(term::WindowSizeMsg{101, 30});
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  ASSERT_TRUE(hovered(r));
  r.m().status = {statusNotice, "Saved."};
  r.run->send(term::FocusMsg{});
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  ASSERT_TRUE(hovered(r));
  r.run->send(term::BlurMsg{});
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  // A message that changes nothing keeps it.
  r.run->send(term::FocusMsg{});
  ASSERT_TRUE(hovered(r));
  r.run->send(term::FocusMsg{});
  EXPECT_EQ(hoverTarget(r.m()).kind, hoverKind::listRow);
}

TEST(Hover, OffSettingsAndBlurShowNothingAndCountNoInput) {
  Deps d;
  d.Config.UI.Hover = false;
  rig r(d);
  onTop(r, std::make_shared<fakeList>(5));
  Time before = r.m().lastInput;
  r.clock->set(r.clock->now() + 10s);
  r.run->send(moveTo(10, kBody + 2));
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  EXPECT_EQ(r.m().lastInput, before);

  rig s;
  onTop(s, std::make_shared<fakeList>(5));
  s.run->send(moveTo(10, kBody + 2));
  s.m().blurred = true;
  EXPECT_EQ(hoverTarget(s.m()), hoverT{});  // kept, but not drawn
  EXPECT_EQ(s.m().hv.cur.kind, hoverKind::listRow);
}

TEST(Hover, MotionCountsAsInputAtMostOnceASecond) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  int counted = 0;
  Time last = r.m().lastInput;
  // Five seconds of motion at 1,000 events a second.
  for (int i = 0; i < 5000; ++i) {
    r.clock->set(r.clock->now() + 1ms);
    r.run->send(moveTo(i % 80, kBody + (i / 80) % 5));
    if (r.m().lastInput != last) {
      ++counted;
      last = r.m().lastInput;
    }
  }
  EXPECT_GE(counted, 4);
  EXPECT_LE(counted, 6);
}

TEST(Hover, ChangesCountOnlyRealChanges) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  int64_t before = r.m().hv.changes;
  for (int x = 0; x < 40; ++x) r.run->send(moveTo(x, kBody + 1));  // one row all along
  EXPECT_EQ(r.m().hv.changes, before + 1);
}

TEST(Hover, SplashAndTooSmallTakeNoMotion) {
  rig r;
  onTop(r, std::make_shared<fakeList>(5));
  r.m().splash.emplace();
  r.run->send(moveTo(10, kBody + 2));
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  r.m().splash.reset();
  r.run->send(term::WindowSizeMsg{30, 10});
  r.run->send(moveTo(10, kBody + 2));
  EXPECT_EQ(r.m().hv.cur, hoverT{});
}

}  // namespace
}  // namespace nuvrel::tui::testing
