// Mouse routing: clicks replay keys, select and open rows, wheel notches move the pane under the
// pointer, and the pure helpers (hint keys, key presses, panes) behind them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tui/core/help.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/mouse.hpp"
#include "tui/reading/link_card.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/reading.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/composer.hpp"
#include "tui_core/fixture.hpp"
#include "tui_list/list_fixture.hpp"
#include "tui_mouse/fakes.hpp"
#include "tui_mouse/look.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using term::MouseButton;

// The test terminal is 100 by 30: header on row 0, body rows 1 to 28, footer on row 29.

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
  listItems li{.top = 2, .rowH = 2, .gap = 1, .first = 5, .count = 7, .drawn = 2, .cur = 0};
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

TEST(ClickList, WhileAThreadIsOpenOneClickOpensTheRowItSelects) {
  rig r({}, std::make_shared<client::testkit::FakeAPI>());
  auto l = newDistrictList(r.m(), "garden", "Garden");
  r.m().stack.push_back(l);
  l->reload(r.m());
  r.run->send(page(*l, pageOf(1, 5), true));
  auto rowOf = [&](const std::string& title) {
    auto ls = r.run->lines();
    for (size_t y = 0; y < ls.size(); ++y) {
      // The list column only: the detail beside it names the selected thread too.
      if (ls[y].substr(0, static_cast<size_t>(r.m().geo.listW)).find(title) != std::string::npos) {
        return static_cast<int>(y);
      }
    }
    ADD_FAILURE() << title << " not drawn\n" << r.run->text();
    return -1;
  };
  auto openID = [&] { return r.m().reader ? r.m().reader->id : 0; };
  // No thread open: the first click selects, the second opens.
  r.run->send(clickAt(4, rowOf("Thread 2")));
  EXPECT_EQ(openID(), 0);
  r.run->send(clickAt(4, rowOf("Thread 2")));
  ASSERT_EQ(openID(), 2);
  // A thread open: the column beside shows the row the click selects, at once.
  for (int id : {4, 1}) {
    r.m().focus = paneList;
    r.run->send(clickAt(4, rowOf("Thread " + std::to_string(id))));
    EXPECT_EQ(l->selectedID(), id);
    EXPECT_EQ(openID(), id);
  }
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
  EXPECT_TRUE(std::dynamic_pointer_cast<helpOverlay>(r.m().overlay.share()));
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

// The screen column where the reader's content starts, after the list, the gap and the lead.
int readerX(rig& r) {
  auto p = panes(r.m().geo);
  return p.empty() ? 0 : p.back().x + p.back().lead;
}

// Three posts of n lines each, the second and third with a link on their first line.
client::Thread tallThread(int n = 12) {
  client::Thread t;
  t.ID = 7;
  t.Title = "A thread";
  const std::vector<std::string> firsts = {"no link here", "see https://example.org/one now",
                                           "and https://example.org/two"};
  for (int i = 0; i < 3; ++i) {
    std::string body = firsts[static_cast<size_t>(i)];
    for (int k = 1; k < n; ++k) body += "\nline " + std::to_string(k);
    t.Posts.push_back(post(i + 1, body));
  }
  return t;
}

// Opens the reader on the thread and feeds the answer through the message switch, which lays the
// pane out as the program does; the keys stay with the list.
readerState& loadThread(rig& r, client::Thread t) {
  threadRow row;
  row.ID = t.ID;
  newReader(r.m(), row);
  r.run->send(threadMsg{.id = t.ID, .t = std::move(t), .fresh = true});
  r.m().focus = paneList;
  (void)r.m().View();
  return *r.m().reader;
}

// The screen row showing a thread line, as the pane is scrolled now.
int rowOf(const readerState& rd, int64_t line) {
  return kBody + static_cast<int>(rd.hdr.size()) + static_cast<int>(line - rd.scroll);
}

// The first link zone on a line of entry i.
std::pair<int64_t, linkHit> linkOf(const readerState& rd, int i) {
  for (int64_t l = rd.last->starts[static_cast<size_t>(i)]; l < rd.last->ends[static_cast<size_t>(i)]; ++l) {
    if (auto it = rd.last->hits.find(l); it != rd.last->hits.end() && !it->second.empty())
      return {l, it->second.front()};
  }
  ADD_FAILURE() << "entry " << i << " has no link";
  return {};
}

TEST(Reader, ClickSelectsThePostUnderTheLine) {
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread());
  const int rx = readerX(r);
  ASSERT_EQ(rd.last->starts.size(), 3u);
  r.run->send(clickAt(rx + 5, rowOf(rd, rd.last->starts[1] + 2)));
  EXPECT_EQ(r.m().focus, paneReader);
  EXPECT_EQ(rd.sel, 1);
  r.run->send(clickAt(rx + 5, rowOf(rd, rd.last->ends[1])));  // the blank line after an entry
  r.run->send(clickAt(rx + 5, rowOf(rd, 0)));           // the thread's title: in no entry
  EXPECT_EQ(rd.sel, 1);
  // Scrolled to the end, a row names the line shown there, not the line of the same number.
  for (int i = 0; i < 20; ++i) r.run->send(wheelAt(rx + 5, kBody + 3, false));
  ASSERT_GT(rd.scroll, 0);
  rd.sel = 0;
  r.run->send(clickAt(rx + 5, rowOf(rd, rd.last->starts[2] + 1)));
  EXPECT_EQ(rd.sel, 2);
  r.run->send(clickAt(rx + 5, kFooter - 1));  // the last body row: the blank after the last entry
  EXPECT_EQ(rd.sel, 2);
}

TEST(Reader, ClickInAConversationsHeadingOnlyFocuses) {
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = newConvReader(r.m(), 9, "ana", "ana-key", false, "");
  r.m().focus = paneList;
  r.run->send(term::WindowSizeMsg{100, 30});  // any message lays the pane out
  const int rx = readerX(r);
  ASSERT_EQ(rd.hdr.size(), 1u) << "the partner's line; the list beside carries the privacy sentence";
  r.run->send(clickAt(rx + 5, kBody));
  EXPECT_EQ(r.m().focus, paneReader);
  EXPECT_EQ(rd.sel, 0);
  EXPECT_EQ(r.m().status.kind, statusNone);
  EXPECT_FALSE(r.m().overlay);
}

TEST(Reader, WheelMovesThreeLinesNeverPastTheLastPageSelectionFollows) {
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread());
  const int rx = readerX(r);
  const int64_t most = static_cast<int64_t>(rd.last->lines_.size()) - rd.lh;
  ASSERT_GT(most, 6);
  // The selected entry's first line is on view; when no entry's is, the selected entry fills the view.
  auto followed = [&] {
    auto onView = [&](int64_t i) {
      const int64_t s = rd.last->starts[static_cast<size_t>(i)];
      return s >= rd.scroll && s < rd.scroll + rd.lh;
    };
    const auto n = static_cast<int64_t>(rd.last->starts.size());
    bool any = false;
    for (int64_t i = 0; i < n; ++i) any = any || onView(i);
    if (any) {
      EXPECT_TRUE(onView(rd.sel)) << "scroll " << rd.scroll;
    } else {
      EXPECT_LE(rd.last->starts[static_cast<size_t>(rd.sel)], rd.scroll);
      if (rd.sel + 1 < n) { EXPECT_GE(rd.last->starts[static_cast<size_t>(rd.sel + 1)], rd.scroll + rd.lh); }
    }
  };
  r.run->send(wheelAt(rx, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 3);
  followed();
  for (int i = 0; i < 30; ++i) r.run->send(wheelAt(rx, kBody + 3, false));
  EXPECT_EQ(rd.scroll, most);
  followed();
  EXPECT_GT(rd.sel, 0);
  r.run->send(wheelAt(rx, kBody + 3, true));
  EXPECT_EQ(rd.scroll, most - 3);
  for (int i = 0; i < 30; ++i) r.run->send(wheelAt(rx, kBody + 3, true));
  EXPECT_EQ(rd.scroll, 0);
  followed();
}

TEST(Reader, LinkClickSelectsAndExplainsThenOpensTheCard) {
  struct step {
    int entry;
    uint16_t mod;
    bool onLink;
    int64_t sel;
    bool card;
    bool explained;
  };
  // From the first entry selected, one click after another (each card closed before the next).
  const std::vector<step> steps = {
      {1, 0, true, 1, false, true},            // an unselected entry: selects and explains
      {1, 0, true, 1, true, false},            // again: the card
      {2, term::ModAlt, true, 2, true, false}, // alt opens at once
      {1, 0, false, 1, false, false},          // beside the link: only the selection
  };
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread(3));  // the whole thread in view
  const int rx = readerX(r);
  for (size_t k = 0; k < steps.size(); ++k) {
    const step& s = steps[k];
    auto [line, hit] = linkOf(rd, s.entry);
    const int x = s.onLink ? hit.x0 + 1 : hit.x1 + 2;
    r.run->send(clickAt(rx + x, rowOf(rd, line), s.mod));
    EXPECT_EQ(rd.sel, s.sel) << k;
    EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<urlCard>(r.m().overlay.share())), s.card) << k;
    if (auto card = std::dynamic_pointer_cast<urlCard>(r.m().overlay.share()); card && s.card) { EXPECT_EQ(card->info.URL, hit.url) << k; }
    EXPECT_EQ(r.m().status.text == "Click the link again to see where it goes (alt-click opens it at once).",
              s.explained)
        << k;
    EXPECT_EQ(r.m().clickMod, 0) << k;
    r.m().overlay.reset();
  }
}

TEST(Reader, AClickOnTheLastShownEntryThenDownGrowsTheWindowAsTheKeysDo) {
  Deps d;
  d.MaxPosts = 3;
  rig r(d);
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, flatThread(5));
  const int rx = readerX(r);
  ASSERT_EQ(rd.last->starts.size(), 3u);
  ASSERT_NE(r.run->text().find("2 more posts not shown."), std::string::npos);
  r.run->send(clickAt(rx + 5, rowOf(rd, rd.last->starts[2])));
  EXPECT_EQ(rd.sel, 2);
  EXPECT_EQ(r.m().focus, paneReader);
  r.run->send(term::KeyPressMsg{keyFor("down")});
  EXPECT_EQ(rd.last->starts.size(), 5u);
  EXPECT_EQ(rd.sel, 3);
}

TEST(Reader, APhotoLinkUnderTheHeadOpensAtOnce) {
  client::Thread t = tallThread();
  t.Listing.emplace();
  t.Listing->Status = "available";
  t.Listing->Photos = {"https://photos.example/k1.jpg"};
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, t);
  const int rx = readerX(r);
  auto zone = std::ranges::find_if(rd.last->hits,
                                   [&](const auto& h) { return h.first < rd.last->starts[0] && !h.second.empty(); });
  ASSERT_NE(zone, rd.last->hits.end());
  r.run->send(clickAt(rx + zone->second[0].x0, rowOf(rd, zone->first)));
  auto card = std::dynamic_pointer_cast<urlCard>(r.m().overlay.share());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->info.URL, "https://photos.example/k1.jpg");
  EXPECT_EQ(rd.sel, 0);
}

TEST(Reader, DockedComposerTakesTheClicksBelowTheThreadNotTheListOrThePosts) {
  rig r;
  auto l = onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread());
  const int rx = readerX(r);
  rd.openDock(std::make_shared<composer>(), 0, "replying");
  (void)r.m().View();
  const int w = r.m().geo.readerW;
  const int f = dockTop(r.m(), rd, w);
  EXPECT_EQ(f, rd.split(w, r.m().geo.bodyH).thread);
  EXPECT_GT(f, 0);
  r.run->send(clickAt(1, kBody + 1));
  EXPECT_EQ(l->cursor, 0);
  r.m().focus = paneList;
  r.run->send(clickAt(rx + 5, kBody + f - 1));  // a post above the strip
  EXPECT_EQ(rd.sel, 0);
  EXPECT_EQ(r.m().focus, paneList);
  rd.sel = 2;
  r.run->send(wheelAt(rx, kBody + 3, false));
  EXPECT_EQ(rd.scroll, 3);
  EXPECT_TRUE(rd.userScrolled);
  EXPECT_EQ(rd.sel, 2);
}

// On each key, answer, click and wheel notch it opens another thread in its own place, as a key
// that follows a link to a thread would, then goes on with what the reader does there.
class relinkingReader : public readerState {
 public:
  term::Cmd key(Model& m, keyID k) override {
    relink(m);
    return readerState::key(m, k);
  }
  term::Cmd confirmKey(Model& m, const term::Key& k) override {
    relink(m);
    return readerState::confirmKey(m, k);
  }
  term::Cmd click(Model& m, int x, int y, int width) override {
    relink(m);
    return readerState::click(m, x, y, width);
  }
  void wheel(Model& m, int dir) override {
    relink(m);
    readerState::wheel(m, dir);
  }

 private:
  static void relink(Model& m) {
    threadRow next;
    next.ID = 8;
    next.Title = "Linked";
    (void)openThread(m, next);
  }
};

// Under the sanitizers a reader freed while its own call runs is a failure.
TEST(Reader, ACallThatOpensAnotherThreadGoesOnWithItsReader) {
  struct route {
    std::string name;
    bool asking;
    std::function<term::Msg(rig&)> msg;
  };
  const std::vector<route> routes = {
      {"a key", false, [](rig&) { return term::Msg(term::KeyPressMsg{keyFor("down")}); }},
      {"the answer to its question", true, [](rig&) { return term::Msg(term::KeyPressMsg{keyFor("n")}); }},
      {"a click", false, [](rig& r) { return clickAt(readerX(r) + 5, kBody + 3); }},
      {"a wheel notch", false, [](rig& r) { return wheelAt(readerX(r) + 5, kBody + 3, false); }},
  };
  for (const route& c : routes) {
    rig r;
    onTop(r, std::make_shared<fakeList>(3));
    client::Thread t = tallThread();
    readerState& rd = r.m().reader.emplace<relinkingReader>();
    rd.id = t.ID;
    rd.loading = true;
    r.run->send(threadMsg{.id = t.ID, .t = std::move(t), .fresh = true});
    (void)r.m().View();
    ASSERT_EQ(rd.posts.size(), 3u) << c.name;
    r.m().focus = paneReader;
    rd.confirm = c.asking;
    r.run->send(c.msg(r));
    ASSERT_TRUE(r.m().reader) << c.name;
    EXPECT_EQ(r.m().reader->id, 8) << c.name << ": the linked thread is the one open";
  }
}

std::vector<int> rowsFrom(int from, int to) {
  std::vector<int> out;
  for (int y = from; y < to; ++y) out.push_back(y);
  return out;
}

TEST(ReaderHover, APostUnderThePointerTakesTheRowLookOnTheRowsOnViewTheSelectedOneNone) {
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread());
  for (int i = 0; i < 2; ++i) r.run->send(wheelAt(readerX(r), kBody + 3, false));  // post 0's top off view
  ASSERT_GT(rd.scroll, rd.last->starts[0]);
  ASSERT_EQ(rd.sel, 1) << "the selection is on the first post whose top is on view";
  const int rx = readerX(r);
  const std::vector<std::string> before = frameRows(r);
  const int last = kFooter - 1;  // the last body row
  struct hover {
    int row;                // where the pointer goes
    std::vector<int> rows;  // the screen rows that change
  };
  const std::vector<hover> table = {
      // The first post runs past the top and the last past the bottom: only their rows on view.
      {rowOf(rd, rd.last->starts[0] + 8), rowsFrom(rowOf(rd, rd.scroll), rowOf(rd, rd.last->ends[0]))},
      {last, rowsFrom(rowOf(rd, rd.last->starts[2]), std::min(rowOf(rd, rd.last->ends[2]), last + 1))},
      {rowOf(rd, rd.last->starts[1]) + 1, {}},  // the selected post
      {rowOf(rd, rd.last->ends[1]), {}},        // the blank between two posts
  };
  for (const hover& h : table) {
    r.run->send(moveTo(rx + 3, h.row));
    std::vector<int> changed = changedRows(before, frameRows(r));
    EXPECT_EQ(changed, h.rows) << "pointer on row " << h.row;
  }
  r.run->send(moveTo(rx + 3, rowOf(rd, rd.last->starts[2])));
  EXPECT_NE(r.run->lines()[static_cast<size_t>(rowOf(rd, rd.last->starts[2]))].find("›"), std::string::npos);
  // Moving away, or giving the reader the keys, takes the look away.
  r.run->send(moveTo(3, kBody + 10));  // below the list's rows
  EXPECT_EQ(changedRows(before, frameRows(r)), std::vector<int>{});
  r.run->send(moveTo(rx + 3, rowOf(rd, rd.last->starts[2])));
  r.run->send(clickAt(rx + 3, rowOf(rd, rd.last->starts[0] + 8)));
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
}

TEST(ReaderHover, AFieldOfTheDockedComposerTakesTheRowLookThePostsAboveNone) {
  rig r;
  onTop(r, std::make_shared<fakeList>(3));
  readerState& rd = loadThread(r, tallThread());
  rd.openDock(std::make_shared<composer>(), 0, "replying");
  (void)r.m().View();
  const int rx = readerX(r);
  const int f = dockTop(r.m(), rd, r.m().geo.readerW);
  const std::vector<std::string> before = frameRows(r);
  r.run->send(moveTo(rx + 3, kBody + f - 1));  // the thread above: nothing to hover
  EXPECT_EQ(hoverTarget(r.m()), hoverT{});
  bool some = false;
  for (int y = kBody + f; y < kFooter; ++y) {
    r.run->send(moveTo(rx + 20, y));
    hoverT t = hoverTarget(r.m());
    if (t.kind != hoverKind::field) continue;
    some = true;
    EXPECT_TRUE(t.inDock);
    EXPECT_EQ(changedRows(before, frameRows(r)), rowsFrom(kBody + f + t.y0, kBody + f + t.y1)) << "row " << y;
  }
  EXPECT_TRUE(some) << "no field of the composer under the pointer";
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
