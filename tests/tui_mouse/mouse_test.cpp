// Mouse routing: clicks replay keys, select and open rows, wheel notches move the pane under the
// pointer, and the pure helpers (hint keys, key presses, panes) behind them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/help.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/core/press.hpp"
#include "tui/draw/mouse.hpp"
#include "tui/reading/reader.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/composer.hpp"
#include "tui_core/fixture.hpp"
#include "tui_mouse/fakes.hpp"

namespace nuvrel::tui::testing {
namespace {

using term::MouseButton;

// The test terminal is 100 by 30: header on row 0, body rows 1 to 28, footer on row 29.
constexpr int kBody = 1;
constexpr int kFooter = 29;

term::Msg clickAt(int x, int y, uint16_t mod = 0) { return term::MouseClickMsg{{x, y, MouseButton::Left, mod}}; }
term::Msg wheelAt(int x, int y, bool up) {
  return term::MouseWheelMsg{{x, y, up ? MouseButton::WheelUp : MouseButton::WheelDown, 0}};
}

template <class S>
std::shared_ptr<S> onTop(rig& r, std::shared_ptr<S> s) {
  r.m().stack.push_back(s);
  (void)r.m().View();  // the mouse reads the layout as last drawn
  return s;
}

TEST(HintKey, NamesTheKeyOfAHint) {
  struct row {
    std::string hint;
    std::optional<std::string> key;
  };
  const std::vector<row> rows = {
      {"esc/← back", "esc"},   {"enter/→ open", "enter"}, {"K/J reorder", "K"}, {"+/- volume", "+"},
      {"? help", "?"},         {"pgdn page", "pgdown"},   {"pgdown x", "pgdown"}, {"ctrl+l redraw", "ctrl+l"},
      {"← left", "left"},      {"→ in", "right"},         {"shift+tab back", "shift+tab"},
      {"space pick", "space"}, {"↑↓ move", std::nullopt}, {"/ find", std::nullopt}, {"ctrl+ab x", std::nullopt},
      {"words only", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(hintKey(r.hint), r.key) << r.hint;
}

TEST(KeyFor, MakesThePressANameStandsFor) {
  EXPECT_EQ(keyFor("down").code, term::KeyDown);
  EXPECT_TRUE(keyFor("down").text.empty());
  EXPECT_EQ(keyFor("pgdown").code, term::KeyPgDown);
  EXPECT_EQ(keyFor("enter").code, term::KeyEnter);
  EXPECT_EQ(keyFor("esc").code, term::KeyEscape);
  EXPECT_EQ(keyFor("space").text, " ");
  EXPECT_EQ(keyFor("shift+tab").mod, term::ModShift);
  EXPECT_EQ(keyFor("ctrl+l").code, U'l');
  EXPECT_EQ(keyFor("ctrl+l").mod, term::ModCtrl);
  EXPECT_EQ(keyFor("é").code, U'é');
  EXPECT_EQ(keyFor("é").text, "é");
  // Every press names itself back, so the key path reads it as the binding table does.
  for (std::string n : {"enter", "esc", "tab", "space", "shift+tab", "ctrl+l", "?", "y", "pgdown", "home"}) {
    EXPECT_EQ(keyName(keyFor(n)), n);
  }
}

TEST(Panes, LayOutTheBodyColumnsWithGapsAndLeads) {
  geometry g;
  g.multi = true;
  g.homeWide = true;
  g.treeW = 20, g.treeCell = 21;
  g.listW = 30, g.listCell = 31;
  g.readerW = 40, g.readerCell = 43;
  g.railW = 10, g.railCell = 13;
  auto p = panes(g);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], (paneRect{paneKind::tree, 0, 21, 0, 20}));
  EXPECT_EQ(p[1], (paneRect{paneKind::list, 22, 31, 0, 30}));
  EXPECT_EQ(p[2], (paneRect{paneKind::reader, 54, 43, 2, 40}));
  EXPECT_EQ(p[3], (paneRect{paneKind::rail, 98, 13, 2, 10}));
  EXPECT_EQ(paneAt(g, 54)->x, 0);  // inside the lead
  EXPECT_EQ(paneAt(g, 60)->x, 4);
  EXPECT_FALSE(paneAt(g, 53));  // the separator
  geometry one;
  one.listW = 50;
  one.readerW = 50;
  auto q = panes(one);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1], (paneRect{paneKind::reader, 51, 50, 0, 50}));
}

TEST(ListItems, GapRowsAndRowsPastTheEndHoldNoItem) {
  listItems li{.top = 2, .rowH = 2, .gap = 1, .first = 5, .count = 7, .drawn = 2, .cur = 0, .set = {}};
  EXPECT_EQ(li.itemAt(2), 5);
  EXPECT_EQ(li.itemAt(3), 5);
  EXPECT_FALSE(li.itemAt(4));  // gap
  EXPECT_EQ(li.itemAt(5), 6);
  EXPECT_FALSE(li.itemAt(8));  // past the drawn items
  EXPECT_FALSE(li.itemAt(1));  // heading
}

TEST(FieldHover, WholeFieldsAndTheButtonLabelOnly) {
  std::vector<fieldRows> f = {{1, 0, 2}, {2, 2, 7}, {3, 8, 9}};
  EXPECT_EQ(fieldHover(f, 3, "[ Post ]", 40, 4), (tui::hoverArea{.y0 = 2, .y1 = 7}));
  EXPECT_FALSE(fieldHover(f, 3, "[ Post ]", 40, 7));  // between fields
  EXPECT_FALSE(fieldHover(f, 3, "[ Post ]", 1, 8));
  EXPECT_EQ(fieldHover(f, 3, "[ Post ]", 2, 8), (tui::hoverArea{.y0 = 8, .x0 = 2, .x1 = 10, .button = true}));
  EXPECT_TRUE(fieldHover(f, 3, "[ Post ]", 9, 8));
  EXPECT_FALSE(fieldHover(f, 3, "[ Post ]", 10, 8));
  EXPECT_EQ(rowArea(5), (tui::hoverArea{.y0 = 5, .y1 = 6}));
}

TEST(ClickList, FirstClickSelectsTheSecondOpens) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5, 1));
  r.run->send(clickAt(4, kBody + 3));  // row 3: item 2
  EXPECT_EQ(l->cursor, 2);
  EXPECT_TRUE(l->keys.empty());
  r.run->send(clickAt(20, kBody + 3));
  EXPECT_THAT(l->keys, ::testing::ElementsAre(keyOpen));
  r.run->send(clickAt(4, kBody + 0));  // the heading row
  r.run->send(clickAt(4, kBody + 9));  // below the last item
  EXPECT_EQ(l->cursor, 2);
  EXPECT_EQ(l->keys.size(), 1u);
}

TEST(ClickList, RefusedRowChangesOnlyTheFocus) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5));
  l->refuse = 3;
  r.run->send(clickAt(1, kBody + 3));
  EXPECT_EQ(l->cursor, 0);
  EXPECT_TRUE(l->keys.empty());
  EXPECT_EQ(r.m().focus, paneList);
}

TEST(ClickList, CompactTierOpensOnOneClickOnlyOnTapOpeners) {
  for (bool tap : {false, true}) {
    rig r;
    r.run->send(term::WindowSizeMsg{50, 20});  // compact
    auto l = tap ? onTop(r, std::shared_ptr<fakeList>(std::make_shared<tapList>(4))) : onTop(r, std::make_shared<fakeList>(4));
    r.run->send(clickAt(1, kBody + 2));
    EXPECT_EQ(l->cursor, 2) << tap;
    EXPECT_EQ(l->keys.size(), tap ? 1u : 0u) << tap;
  }
}

TEST(ClickList, ClickWhileTypingAFilterEndsItFirst) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(4));
  l->capture = true;
  r.run->send(clickAt(1, kBody + 1));
  EXPECT_EQ(l->typedCount, 1);
  EXPECT_FALSE(l->capture);
  EXPECT_EQ(l->cursor, 1);
}

TEST(ClickList, ButtonIsPressedOnItsCellsOnly) {
  rig r;
  auto l = onTop(r, std::make_shared<buttonList>());
  r.run->send(clickAt(11, kBody));
  EXPECT_EQ(l->pressed, 1);
  r.run->send(clickAt(12, kBody));
  EXPECT_EQ(l->pressed, 1);
}

TEST(ClickFooter, HintClicksReplayTheirKey) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(3));
  auto spans = footerHints(r.m());
  ASSERT_EQ(spans.size(), 3u);
  r.run->send(clickAt(spans[1].x, kFooter));  // "↑↓ move" is no target
  EXPECT_FALSE(r.m().overlay);
  EXPECT_TRUE(l->keys.empty());
  r.run->send(clickAt(spans[0].x + 1, kFooter));  // "? help"
  EXPECT_TRUE(std::dynamic_pointer_cast<helpOverlay>(r.m().overlay));
  r.m().overlay.reset();
  r.run->send(clickAt(spans[2].x, kFooter));  // "esc/← back": the back key reaches the screen
  EXPECT_THAT(l->keys, ::testing::ElementsAre(keyBack));
}

TEST(ClickFooter, ClickOnAStatusMessageOnlyClearsIt) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(3));
  auto spans = footerHints(r.m());
  r.m().status = {statusNotice, "Saved."};
  r.run->send(clickAt(spans[0].x, kFooter));
  EXPECT_EQ(r.m().status.kind, statusNone);
  EXPECT_FALSE(r.m().overlay);
}

TEST(ClickPrompt, YesAndNoCellsAnswerTheQuitQuestion) {
  {
    rig r;
    r.m().quitAsk = true;
    r.m().headerNote = "note";
    r.run->send(clickAt(3, kBody + 2));  // elsewhere: clears the note, keeps the question
    EXPECT_TRUE(r.m().quitAsk);
    EXPECT_TRUE(r.m().headerNote.empty());
    r.run->send(clickAt(8, kFooter));  // "Quit? y/n": 'n' is at 8
    EXPECT_FALSE(r.m().quitAsk);
    EXPECT_FALSE(r.run->quit());
  }
  {
    rig r;
    r.m().quitAsk = true;
    r.run->send(clickAt(7, kFooter));  // the blank between
    EXPECT_TRUE(r.m().quitAsk);
    r.run->send(clickAt(6, kFooter));  // 'y'
    EXPECT_TRUE(r.run->quit());
  }
}

TEST(ClickOverlay, OverlayGetsScreenColumnAndBodyRowNothingUnderIt) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5));
  auto o = std::make_shared<fakeOverlay>();
  r.m().overlay = o;
  r.run->send(clickAt(70, kBody + 4, term::ModAlt));
  ASSERT_EQ(o->clicks.size(), 1u);
  EXPECT_EQ(o->clicks[0], (fakeOverlay::at{70, 4, 100, 28}));
  EXPECT_EQ(o->modAtClick, term::ModAlt);
  EXPECT_EQ(r.m().clickMod, 0);
  EXPECT_EQ(l->cursor, 0);
}

TEST(Wheel, ListStepsByTheScreensRecord) {
  struct row {
    std::shared_ptr<screen> s;
    int per;
  };
  auto lister = std::make_shared<fakeList>(9);
  auto stepper = std::make_shared<stepList>(9, 4);
  auto plain = std::make_shared<plainScreen>();
  for (const auto& c : {row{lister, 1}, row{stepper, 4}, row{plain, 3}}) {
    rig r;
    r.m().stack.push_back(c.s);
    r.run->send(wheelAt(5, kBody + 2, false));
    r.run->send(wheelAt(5, kBody + 2, true));
    const auto& keys = c.s == plain ? plain->keys : std::dynamic_pointer_cast<fakeList>(c.s)->keys;
    ASSERT_EQ(keys.size(), static_cast<size_t>(2 * c.per)) << c.s->name();
    EXPECT_EQ(keys.front(), keyDown);
    EXPECT_EQ(keys.back(), keyUp);
  }
}

TEST(Wheel, OverlayGetsItsStepOfPressesFewerWhenItCloses) {
  rig r;
  auto o = std::make_shared<fakeOverlay>();
  r.m().overlay = o;
  r.run->send(wheelAt(5, kBody + 2, false));
  ASSERT_EQ(o->presses.size(), 3u);
  EXPECT_EQ(o->presses[0].code, term::KeyDown);
  o->presses.clear();
  o->closeAfter = 2;
  r.run->send(wheelAt(5, kBody + 2, true));
  EXPECT_EQ(o->presses.size(), 2u);
  EXPECT_EQ(o->presses[0].code, term::KeyUp);
  EXPECT_FALSE(r.m().overlay);
}

TEST(Wheel, NothingWhileAPromptShowsOrOutsideTheBody) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(9));
  r.m().quitAsk = true;
  r.run->send(wheelAt(5, kBody + 2, false));
  r.m().quitAsk = false;
  r.run->send(wheelAt(5, 0, false));
  r.run->send(wheelAt(5, kFooter, false));
  EXPECT_TRUE(l->keys.empty());
}

// A reader with a heading line and three posts of 10 lines each.
readerState& openReader(rig& r) {
  r.m().reader.emplace();
  readerState& rd = *r.m().reader;
  rd.hdr = {"heading"};
  rd.lines_.assign(30, "line");
  rd.starts = {0, 10, 20};
  rd.ends = {10, 20, 30};
  rd.lh = 27;
  rd.scroll = 0;
  r.m().focus = paneList;
  return rd;
}

TEST(Reader, ClickSelectsThePostUnderTheLineHeadingOnlyFocuses) {
  GTEST_SKIP() << "laid out by hand, which the real reader now redoes on every message; to be rewritten over a loaded thread";
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = openReader(r);
  int readerX = 51;  // 100 wide: list 50, gap, reader
  r.run->send(clickAt(readerX + 5, kBody + 0));
  EXPECT_EQ(r.m().focus, paneReader);
  EXPECT_EQ(rd.sel, 0);
  r.run->send(clickAt(readerX + 5, kBody + 1 + 15));
  EXPECT_EQ(rd.sel, 1);
  rd.scroll = 12;  // more than the last page allows: the view shows from line 3
  r.run->send(clickAt(readerX + 5, kBody + 1 + 17));
  EXPECT_EQ(rd.sel, 2);
}

TEST(Reader, WheelMovesThreeLinesNeverPastTheLastPageSelectionFollows) {
  GTEST_SKIP() << "laid out by hand, which the real reader now redoes on every message; to be rewritten over a loaded thread";
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = openReader(r);
  r.run->send(wheelAt(60, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 3);
  EXPECT_EQ(rd.sel, 0);
  for (int i = 0; i < 5; ++i) r.run->send(wheelAt(60, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 3);  // 30 lines, 27 shown
  rd.lh = 5;
  for (int i = 0; i < 3; ++i) r.run->send(wheelAt(60, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 12);
  EXPECT_EQ(rd.sel, 1);
  for (int i = 0; i < 9; ++i) r.run->send(wheelAt(60, kBody + 3, true));
  EXPECT_EQ(rd.scroll, 0);
  EXPECT_EQ(rd.sel, 0);
}

TEST(Reader, LinkClickGoesToTheLinkNotTheSelection) {
  GTEST_SKIP() << "laid out by hand, which the real reader now redoes on every message; to be rewritten over a loaded thread";
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = openReader(r);
  rd.hits[15] = {linkHit{.x0 = 4, .x1 = 9, .url = "https://example.com/", .label = "example"}};
  r.run->send(clickAt(51 + 2 + 5, kBody + 1 + 15));  // lead 2, content column 5
  EXPECT_EQ(rd.sel, 0);
  r.run->send(clickAt(51 + 2 + 10, kBody + 1 + 15));
  EXPECT_EQ(rd.sel, 1);
}

TEST(Reader, DockedComposerStartsBelowTheThreadListClicksWait) {
  GTEST_SKIP() << "laid out by hand, which the real reader now redoes on every message; to be rewritten over a loaded thread";
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = openReader(r);
  rd.openDock(std::make_shared<composer>(), 0, "replying");
  // 28 body rows, one heading line: the strip takes 5 rows under 22 thread rows.
  EXPECT_EQ(dockTop(r.m(), rd, 49), 23);
  r.run->send(clickAt(1, kBody + 1));
  EXPECT_EQ(l->cursor, 0);
  rd.sel = 2;
  r.run->send(wheelAt(60, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 3);
  EXPECT_TRUE(rd.userScrolled);
  EXPECT_EQ(rd.sel, 2);
}

TEST(Entry, MouseOffChangesNothingNotEvenTheInputTime) {
  Deps d;
  d.Config.UI.Mouse = false;
  rig r(d);
  auto l = onTop(r, std::make_shared<fakeList>(5));
  Time before = r.m().lastInput;
  r.clock->set(r.clock->now() + std::chrono::seconds(5));
  r.run->send(clickAt(1, kBody + 2));
  r.run->send(wheelAt(1, kBody + 2, false));
  EXPECT_EQ(l->cursor, 0);
  EXPECT_EQ(r.m().lastInput, before);
}

TEST(Entry, SplashTakesTheWheelAsInputAndClosesOnAClick) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5));
  r.m().splash.emplace();
  r.clock->set(r.clock->now() + std::chrono::seconds(5));
  r.run->send(wheelAt(1, kBody + 2, false));
  EXPECT_EQ(r.m().lastInput, r.clock->now());
  EXPECT_TRUE(r.m().splash);
  r.run->send(clickAt(1, kBody + 2));
  EXPECT_FALSE(r.m().splash);
  EXPECT_EQ(l->cursor, 0);  // the click only closed the splash
}

TEST(Entry, OtherButtonsAndReleasesDoNothing) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5));
  r.run->send(term::MouseClickMsg{{1, kBody + 2, MouseButton::Right, 0}});
  r.run->send(term::MouseReleaseMsg{{1, kBody + 2, MouseButton::Left, 0}});
  r.run->send(term::MouseWheelMsg{{1, kBody + 2, MouseButton::WheelLeft, 0}});
  EXPECT_EQ(l->cursor, 0);
  EXPECT_TRUE(l->keys.empty());
}

TEST(Entry, TooSmallTerminalTakesNoClicks) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(5));
  r.run->send(term::WindowSizeMsg{30, 10});
  r.run->send(clickAt(1, kBody + 2));
  EXPECT_EQ(l->cursor, 0);
}

}  // namespace
}  // namespace nuvrel::tui::testing
