// Hover tracking: the target under the pointer, its input-rate rule, and the watch that drops it
// when the screen underneath changes.
#include <gtest/gtest.h>

#include "tui/core/keys.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/mouse.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui_core/fixture.hpp"
#include "tui_list/list_fixture.hpp"
#include "tui_mouse/fakes.hpp"
#include "tui_mouse/look.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;

// A change made by the test takes effect as one made by a message would: the watch runs after it.
void settle(rig& r) { r.run->send(term::FocusMsg{}); }

// Puts a screen on the stack, draws it so that the mouse has a layout to read, then lets the watch
// take in the new screen before the test moves the pointer. The typed pointer is returned so that
// a test can go on changing the screen the stack holds.
template <class S>
std::shared_ptr<S> settledOnTop(rig& r, std::shared_ptr<S> s) {
  r.m().stack.push_back(s);
  (void)r.m().View();  // the mouse reads the layout as last drawn
  settle(r);
  return s;
}

// The heading takes body row 0 and the five items rows 1 to 5, so the pointer on body row 3 is
// over item 3 - 1 = 2.
TEST(Hover, RowUnderThePointerAndNothingElsewhere) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5, 1));
  r.run->send(moveTo(10, kBody + 3));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::listRow, .i = 2}));
  r.run->send(moveTo(10, kBody + 0));  // heading
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  // Back on an item first, so that the next move has a target to clear.
  r.run->send(moveTo(10, kBody + 3));
  r.run->send(moveTo(10, kBody + 20));  // below the list
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

// The index counts every hint in the footer, also those that are no target: "esc/← back" is 2
// although "↑↓ move" before it cannot be hovered.
TEST(Hover, FooterHintsThatNameAKeyOnly) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  auto spans = footerHints(r.m());
  r.run->send(moveTo(spans[0].x, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::hint, .i = 0}));
  r.run->send(moveTo(spans[1].x, kFooter));  // "↑↓ move"
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  r.run->send(moveTo(spans[2].x + 2, kFooter));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::hint, .i = 2}));
}

// The footer reads "Quit? y/n", which puts 'y' in column 6, the slash in 7 and 'n' in 8. The
// answers are numbered 0 for yes and 1 for no, and the list above gives no target while the
// question stands.
TEST(Hover, WhileThePromptShowsOnlyYesAndNo) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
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
  settledOnTop(r, std::make_shared<buttonList>());
  r.run->send(moveTo(5, kBody));
  // Target rows count from the top of the body, not of the screen, and x1 is the first column past
  // the button.
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::button, .y0 = 0, .x0 = 0, .x1 = 12}));
  r.m().overlay = std::make_shared<fakeOverlay>();
  settle(r);
  r.run->send(moveTo(5, kBody + 2));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::button, .y0 = 2, .x0 = 2, .x1 = 10}));
  // Column 50 is far right of the words: a field is hovered over its whole width, and from any of
  // its rows the target spans both, 4 up to but not including 6.
  r.run->send(moveTo(50, kBody + 5));
  EXPECT_EQ(hoverTarget(r.m()), (hoverT{.kind = hoverKind::field, .y0 = 4, .y1 = 6}));
  r.run->send(moveTo(50, kBody + 7));
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

// Each change is followed by a check of `hv.cur`, the stored target, because `hoverTarget` can
// also answer with nothing while a target is merely hidden. The hover is set anew between the
// changes, so that each one has something to drop.
TEST(Hover, DroppedWhenTheScreenUnderneathChanges) {
  auto hovered = [](rig& r) {
    r.run->send(moveTo(10, kBody + 2));
    return hoverTarget(r.m()).kind == hoverKind::listRow;
  };
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  ASSERT_TRUE(hovered(r));
  // Opening an overlay clears it at once, without motion.
  r.m().overlay = std::make_shared<fakeForm>();
  // This message carries no pointer position, so only the watch can have cleared the target.
  r.run->send(term::FocusMsg{});
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  r.m().overlay.reset();
  r.run->send(term::FocusMsg{});
  ASSERT_TRUE(hovered(r));
  // One column more than the 100 of the test terminal is already a change of layout.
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
  // The focus is back before this hover is set, so the message after it finds the state unchanged.
  ASSERT_TRUE(hovered(r));
  r.run->send(term::FocusMsg{});
  EXPECT_EQ(hoverTarget(r.m()).kind, hoverKind::listRow);
}

// A Home screen whose Subscribed feed shows threads 1 to 6, and the screen row of a title.
int homeWithFeed(rig& r, const std::string& title) {
  std::shared_ptr<threadList> home = r.m().panes->sub.share();
  home->reload(r.m());
  r.run->send(page(*home, pageOf(1, 6), true));
  auto ls = r.run->lines();
  for (size_t y = 0; y < ls.size(); ++y) {
    if (ls[y].find(title) != std::string::npos) return static_cast<int>(y);
  }
  // The failure is recorded but does not stop the test, so the caller still gets a row, -1, which
  // lies outside the frame.
  ADD_FAILURE() << title << " not drawn\n" << r.run->text();
  return -1;
}

// Each change is written straight into the panes of a fresh rig, so no case inherits the focus or
// choice of the one before. The pointer stays still throughout; the message from `settle` is what
// makes the watch compare.
TEST(Hover, DroppedWhenTheHomeFocusOrTheStripSelectionChanges) {
  const std::vector<std::pair<std::string, std::function<void(homePanes&)>>> changes = {
      {"tree focused", [](homePanes& hp) { hp.foc = 0; }},
      {"rail focused", [](homePanes& hp) { hp.foc = 2; }},
      {"strip selected", [](homePanes& hp) { hp.onBar = true; }},
      {"feed chosen", [](homePanes& hp) { hp.opt = 1; }},
  };
  for (const auto& [what, change] : changes) {
    rig r({}, std::make_shared<client::testkit::FakeAPI>());
    ASSERT_TRUE(r.m().panes);
    int y = homeWithFeed(r, "Thread 3");
    r.run->send(moveTo(8, y));
    ASSERT_EQ(hoverTarget(r.m()).kind, hoverKind::listRow) << what;
    change(*r.m().panes);
    settle(r);
    EXPECT_EQ(r.m().hv.cur, hoverT{}) << what;
  }
}

TEST(HoverLook, AListRowTakesTheRowLookTheSelectedRowNone) {
  rig r;
  auto l = settledOnTop(r, std::make_shared<fakeList>(5, 1));
  // Drawn before any motion, with item 0 selected on body row 1. Every later frame is compared
  // with this one, so a row that kept its look after the pointer left would show up as an extra
  // change.
  const std::vector<std::string> before = frameRows(r);
  struct hover {
    int row;
    std::vector<int> changed;
  };
  const std::vector<hover> table = {
      {kBody + 3, {kBody + 3}},  // item 2
      {kBody + 5, {kBody + 5}},  // the last item
      {kBody + 1, {}},           // the selected item
      {kBody, {}},               // the heading
  };
  for (const hover& h : table) {
    r.run->send(moveTo(10, h.row));
    EXPECT_EQ(changedRows(before, frameRows(r)), h.changed) << "row " << h.row;
  }
  // The row look: the leading blank is an accented "›", the words keep their cells.
  r.run->send(moveTo(10, kBody + 3));
  // The length is in bytes: "›" takes three in UTF-8 and " row 2" six, which makes nine.
  EXPECT_EQ(r.run->lines()[kBody + 3].substr(0, 9), "› row 2");
  l->cursor = 2;  // selected since: the look goes
  // The cursor was set behind the model's back, so a motion on the same row, one column on, brings
  // a new frame to look at.
  r.run->send(moveTo(11, kBody + 3));
  EXPECT_EQ(r.run->lines()[kBody + 3].substr(0, 7), "> row 2");
}

TEST(HoverLook, AButtonOfTheListTakesTheCellLookOnItsCellsOnly) {
  rig r;
  settledOnTop(r, std::make_shared<buttonList>());
  const std::vector<std::string> before = frameRows(r);
  r.run->send(moveTo(5, kBody));
  EXPECT_EQ(changedRows(before, frameRows(r)), std::vector<int>{kBody});
  EXPECT_EQ(r.run->lines()[kBody].substr(0, 7), "heading");  // no "›": the cells, not the row
  const std::string drawn = frameRows(r)[kBody];
  // The expected text is made with the theme's own hover style, so the test holds whatever colours
  // the theme has.
  const std::string look = hoverStyle(modelTheme(r.m())).Render("heading");
  EXPECT_NE(drawn.find(look), std::string::npos) << drawn;
}

TEST(HoverLook, OverlayAreasInTheirLooks) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  auto o = std::make_shared<fakeOverlay>();
  r.m().overlay = o;
  settle(r);
  const std::vector<std::string> before = frameRows(r);
  r.run->send(moveTo(50, kBody + 5));  // the field on rows 4 and 5
  EXPECT_EQ(changedRows(before, frameRows(r)), (std::vector<int>{kBody + 4, kBody + 5}));
  r.run->send(moveTo(5, kBody + 2));  // the button on row 2
  // Compared with the frame without hover, only the button's row differs, which also shows that
  // rows 4 and 5 lost the field's look.
  EXPECT_EQ(changedRows(before, frameRows(r)), std::vector<int>{kBody + 2});
}

TEST(HoverLook, RailRowsThatActLightUpTheHandleOnlyItsWords) {
  Deps d;
  d.Handle = "mira";
  rig r(d);
  // The rail needs a wide terminal; the assertion on `railW` stops the test if this size gives it
  // no room.
  r.run->send(term::WindowSizeMsg{200, 60});
  ASSERT_GT(r.m().geo.railW, 0);
  auto ps = panes(r.m().geo);
  auto rail = std::ranges::find_if(ps, [](const paneRect& p) { return p.kind == paneKind::rail; });
  ASSERT_NE(rail, ps.end());
  // The lead is the blank part at the pane's left edge, so the rail's content starts after it.
  const int x = rail->x + rail->lead;
  auto lineOf = [&](const std::string& text) {
    auto ls = r.run->lines();
    for (size_t y = 0; y < ls.size(); ++y) {
      if (ls[y].find(text) != std::string::npos) return static_cast<int>(y);
    }
    return -1;
  };
  // The blanks around the name are part of the search, so a longer word that contains it does not
  // match.
  const int handle = lineOf("  mira ");
  const int mail = lineOf("Mail");
  // Above 0 rules out both -1, for text not found, and the header row.
  ASSERT_GT(handle, 0) << r.run->text();
  ASSERT_GT(mail, 0);
  const std::vector<std::string> before = frameRows(r);
  r.run->send(moveTo(x + 1, mail));  // a heading: no action, no look
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  r.run->send(moveTo(x + 1, handle));
  EXPECT_EQ(hoverTarget(r.m()).kind, hoverKind::railRow);
  EXPECT_EQ(changedRows(before, frameRows(r)), std::vector<int>{handle});
  const std::string look = hoverStyle(modelTheme(r.m())).Render("mira");
  EXPECT_NE(frameRows(r)[static_cast<size_t>(handle)].find(look), std::string::npos);

  // What lights up acts: the handle's row does what the go-to key of the member's profile does.
  auto after = [&](const std::function<void()>& act) {
    // Overlay and status are cleared before each act, so what is returned comes from that act
    // alone. The title and the status text together cover an act that opens something and one that
    // only reports.
    r.m().overlay.reset();
    r.m().status = {};
    act();
    return std::pair{r.m().overlay ? r.m().overlay->title() : "", r.m().status.text};
  };
  auto byKey = after([&] { r.run->run(runGoto(r.m(), "y")); });
  auto byRail = after([&] { r.run->send(term::MouseClickMsg{{x + 1, handle, term::MouseButton::Left, 0}}); });
  // Without this check, a key and a click that both did nothing would count as equal.
  EXPECT_NE(byKey, (std::pair<std::string, std::string>{}));
  EXPECT_EQ(byRail, byKey);
  auto byMail = after([&] { r.run->send(term::MouseClickMsg{{x + 1, mail, term::MouseButton::Left, 0}}); });
  EXPECT_EQ(byMail, (std::pair<std::string, std::string>{}));
}

// The first rig turns hover off in the settings, the second keeps it on and loses the focus.
TEST(Hover, OffSettingsAndBlurShowNothingAndCountNoInput) {
  Deps d;
  d.Config.UI.Hover = false;
  rig r(d);
  settledOnTop(r, std::make_shared<fakeList>(5));
  Time before = r.m().lastInput;
  // The clock moves on so that a motion counted as input would show as a later `lastInput`.
  r.clock->set(r.clock->now() + 10s);
  r.run->send(moveTo(10, kBody + 2));
  EXPECT_EQ(r.m().hv.cur, hoverT{});
  EXPECT_EQ(r.m().lastInput, before);

  rig s;
  settledOnTop(s, std::make_shared<fakeList>(5));
  s.run->send(moveTo(10, kBody + 2));
  // Set directly instead of by a BlurMsg, which would drop the stored target; this way the hiding
  // in `hoverTarget` is seen by itself.
  s.m().blurred = true;
  EXPECT_EQ(hoverTarget(s.m()), hoverT{});  // kept, but not drawn
  EXPECT_EQ(s.m().hv.cur.kind, hoverKind::listRow);
}

// The test drives the clock, so the five seconds are exact: 5000 steps of 1 ms.
TEST(Hover, MotionCountsAsInputAtMostOnceASecond) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  int counted = 0;
  Time last = r.m().lastInput;
  // Five seconds of motion at 1,000 events a second.
  for (int i = 0; i < 5000; ++i) {
    r.clock->set(r.clock->now() + 1ms);
    // Sweeps 80 columns, then goes down a row, over the five items in turn: step 85 is column 5 of
    // item 1. The target therefore changes along the way, and those changes must not add to the
    // count.
    r.run->send(moveTo(i % 80, kBody + (i / 80) % 5));
    if (r.m().lastInput != last) {
      ++counted;
      last = r.m().lastInput;
    }
  }
  // About one count a second gives five; one either way allows for where the first and last second
  // fall.
  EXPECT_GE(counted, 4);
  EXPECT_LE(counted, 6);
}

TEST(Hover, ChangesCountOnlyRealChanges) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  int64_t before = r.m().hv.changes;
  for (int x = 0; x < 40; ++x) r.run->send(moveTo(x, kBody + 1));  // one row all along
  // The first motion goes from no target to item 1, and the other 39 find the same target again.
  EXPECT_EQ(r.m().hv.changes, before + 1);
}

TEST(Hover, SplashAndTooSmallTakeNoMotion) {
  rig r;
  settledOnTop(r, std::make_shared<fakeList>(5));
  // The splash and the small size are tried one at a time, so each must stop the motion without
  // the other's help.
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
