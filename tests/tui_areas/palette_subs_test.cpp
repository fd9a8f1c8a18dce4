// Subnuvrels from the command palette: find as you type, typed paths, the provider, and going to
// a subnuvrel by its slug.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/areas/palette_subs.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Keeps only the search requests, in the order they were sent. The 17 is the length of the prefix
// with its blank, so what remains is the bare term.
std::vector<std::string> searches(const areaBoard& b) {
  std::vector<std::string> out;
  for (const auto& c : b.calls()) {
    if (c.starts_with("SearchSubnuvrels ")) out.push_back(c.substr(17));
  }
  return out;
}

std::vector<std::string> cmdNames(const std::vector<paletteCmd>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c.name);
  return out;
}

// Each new term restarts the pause. The terms come at 0, 100 and 399 ms, so "ja" and "jam" are
// both replaced before their 300 ms are over, and only the last is sent, at 699 ms, without its
// prefix and in small letters.
TEST(FindSubnuvrels, OnlyATermLeftAloneFor300msIsSearched) {
  areaRig r;
  Model& m = r.m();
  r.board->searched = {subRecord("jam")};
  // This title contains "ja m" while the slug "jam" does not, so the filter with a blank further
  // down can only match through the title.
  r.board->searched.front().Title = "Ja market";
  r.run(findSubnuvrels(m, "s/ja"));
  r.r->run->advance(100ms);
  r.run(findSubnuvrels(m, "s/jam"));
  r.r->run->advance(299ms);
  r.run(findSubnuvrels(m, "S/Jams"));
  r.r->run->advance(300ms);
  EXPECT_THAT(searches(*r.board), ElementsAre("jams"));
  EXPECT_THAT(foundSubnuvrels(m, "ja m"), Not(IsEmpty())) << "a blank still filters the kept rows";

  // Three terms that must not start a search: a single letter, one with a blank, and one whose
  // answer is already kept. Each must also clear the waiting term, or an older search could still
  // go out; "left" is planted to show that.
  for (const std::string t : {"j", "ja m", "jams"}) {
    areasOf(m).find.pending = "left";
    EXPECT_FALSE(findSubnuvrels(m, t)) << t;
    EXPECT_EQ(areasOf(m).find.pending, "") << t;
  }
  // A term already on its way is not asked for again. The second that passes afterwards would
  // bring out a search that had been queued all the same.
  areasOf(m).find.inflight = "xy";
  EXPECT_FALSE(findSubnuvrels(m, "xy"));
  r.r->run->advance(1s);
  EXPECT_THAT(searches(*r.board), ElementsAre("jams"));
}

// The kept answers are ordered newest first and limited to eight, so after t1 to t9 the front is
// t9, the back is t2, and the row found by t1 can no longer be matched.
TEST(FindSubnuvrels, TheNinthKeptTermEvictsTheOldest) {
  areaRig r;
  Model& m = r.m();
  for (int i = 1; i <= 9; ++i) {
    r.board->searched = {subRecord("t" + std::to_string(i) + "-area")};
    r.run(findSubnuvrels(m, "t" + std::to_string(i)));
    // The full pause has to pass after every term; otherwise the next one would replace it and
    // fewer than nine searches would be sent.
    r.r->run->advance(300ms);
  }
  const auto& cache = areasOf(m).find.cache;
  ASSERT_EQ(cache.size(), 8u);
  EXPECT_EQ(cache.front().term, "t9");
  EXPECT_EQ(cache.back().term, "t2");
  EXPECT_THAT(foundSubnuvrels(m, "t1"), IsEmpty());
}

TEST(PaletteSubnuvrels, TypingAPathSearchesOnceAndListsWhatWasFound) {
  areaRig r;
  Model& m = r.m();
  r.board->searched = {subRecord("jam-room")};
  r.board->searched.front().DistrictTitle = "Kitchen";
  r.board->searched.front().NuvrelTitle = "Pantry";
  m.overlay = newPalette(m);
  // Sent key by key through the model, so the palette itself has to start the search. Only "ja"
  // may reach the board, and not before the pause is over.
  for (char c : std::string("s/ja")) r.send(term::KeyPressMsg{keyFor(std::string(1, c))});
  EXPECT_THAT(searches(*r.board), IsEmpty());
  r.r->run->advance(300ms);
  EXPECT_THAT(searches(*r.board), ElementsAre("ja"));
  // The overlay is held by its base type, and the list of matches is reachable only on the
  // palette.
  auto* p = dynamic_cast<palette*>(m.overlay.get());
  ASSERT_NE(p, nullptr);
  auto found = p->matches(m);
  auto it = std::ranges::find(found, std::string("go to s/jam-room"), &paletteCmd::name);
  ASSERT_NE(it, found.end());
  EXPECT_EQ(it->note, "Open the threads of s/jam-room (Kitchen / Pantry).");
  EXPECT_EQ(paletteSubnuvrelTerm("plain words"), "");
  // Case and repeated blanks are levelled out before the prefix is recognised.
  EXPECT_EQ(paletteSubnuvrelTerm("Go  To   S/Jam"), "jam");
}

// A typed path becomes a command only if its slug could exist: "ab" is too short, the underscore
// is not allowed, 33 letters are too many, and "abc" lacks the prefix. Accepted input is given the
// same "go to" name whether or not those words were typed.
TEST(PaletteSubnuvrels, TypedPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"go to s/abc", "go to s/abc"}, {"s/abc-9", "go to s/abc-9"}, {"s/ab", ""},
      {"s/a_b", ""},                  {"abc", ""},                  {"s/" + std::string(33, 'a'), ""},
  };
  for (const auto& [in, want] : cases) {
    auto c = typedSubnuvrel(in);
    EXPECT_EQ(c ? c->name : "", want) << in;
  }
  areaRig r;
  auto pal = newPalette(r.m());
  pal->input = "Go To S/abc";
  auto found = pal->matches(r.m());
  ASSERT_FALSE(found.empty());
  // The typed path must come first in the list, ahead of any other match.
  EXPECT_EQ(found.front().name, "go to s/abc");
}

// Slugs are gathered from the subscriptions and from the loaded trees and compared without regard
// to case, so the three spellings of jam give one command. The subscriptions come first, which
// fixes the order checked below.
TEST(PaletteSubnuvrels, TheProviderGoesToEachHeldSubnuvrelOnceAndManageNeedsASubnuvrelList) {
  areaRig r;
  Model& m = r.m();
  m.subs.emplace();
  m.subs->subnuvrels = {{.Slug = "jam"}};
  subTree(m, "kitchen", "pantry").rows = {{.Slug = "Jam"}, {.Slug = "pie"}, {.Slug = "jam"}};
  auto cmds = subnuvrelCommands(m);
  std::vector<std::string> gos;
  for (const auto& n : cmdNames(cmds)) {
    if (n.starts_with("go to ")) gos.push_back(n);
  }
  EXPECT_THAT(gos, ElementsAre("go to s/jam", "go to s/pie"));

  // The command is copied once and asked again as screens are pushed. Its applies reads the model
  // at the time of the call and returns the reason for refusing, or an empty string when the
  // command can be used.
  auto manage = *std::ranges::find(cmds, std::string("manage subnuvrel"), &paletteCmd::name);
  m.stack.push_back(newNuvrelThreadList(m, "kitchen", "Kitchen", "pantry"));
  EXPECT_EQ(manage.applies(m), "Open a subnuvrel's list first.");
  m.stack.push_back(newSubnuvrelThreadList(m, "kitchen", "Kitchen", "pantry", "jam"));
  EXPECT_EQ(manage.applies(m), "Only its steward and staff can manage it.");
  // The eligibility answer is what names the member as steward of jam; until it is there, the same
  // screen is refused.
  areasOf(m).subElig = client::SubnuvrelEligibility{.Stewarding = {"jam"}};
  EXPECT_EQ(manage.applies(m), "");
  auto here = hereNuvrel(m);
  EXPECT_EQ(here, std::make_pair(std::string("kitchen"), std::string("pantry")));
}

TEST(PaletteSubnuvrels, WhereTheMemberIsComesFromTheTopScreen) {
  areaRig r;
  Model& m = r.m();
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  // Row 0 stands for the whole district, so the first nuvrel is at cursor 1. This one list serves
  // two cases, and its cursor is therefore set again in every round.
  auto nl = newNuvrelList("kitchen", "Kitchen");
  auto general = newNuvrelThreadList(m, "kitchen", "Kitchen", "none");
  auto whole = newDistrictList(m, "kitchen", "Kitchen");
  using place = std::pair<std::string, std::string>;
  struct Case {
    std::string name;
    std::shared_ptr<screen> s;
    int cursor;
    // An empty pair means no place at all, while a district with an empty nuvrel means the place
    // is known only as far as the district.
    place want;
  };
  const std::vector<Case> cases = {
      {"NUVRELS on a nuvrel", nl, 1, {"kitchen", "pantry"}},
      {"NUVRELS on all of it", nl, 0, {}},
      {"SUBNUVRELS", newSubnuvrelList("kitchen", "Kitchen", "cellar", "active"), 0, {"kitchen", "cellar"}},
      {"a subnuvrel's list", newSubnuvrelThreadList(m, "kitchen", "Kitchen", "pantry", "jam"), 0, {"kitchen", "pantry"}},
      {"the general threads", general, 0, {}},
      {"the whole district", whole, 0, {"kitchen", ""}},
  };
  for (const Case& c : cases) {
    nl->cursor = c.cursor;
    m.stack.push_back(c.s);
    EXPECT_EQ(hereNuvrel(m), c.want) << c.name;
    m.stack.pop_back();
  }
  auto cmds = subnuvrelCommands(m);
  // The top screen names a district but no nuvrel, so commands that need a nuvrel must refuse and
  // say how to reach one.
  m.stack.push_back(whole);
  for (const std::string n : {"subnuvrels", "new subnuvrel"}) {
    auto c = *std::ranges::find(cmds, n, &paletteCmd::name);
    EXPECT_EQ(c.applies(m), "Open a nuvrel (its list, or select it on Nuvrels or in the directory) first.") << n;
  }
}

// The cursor rests on veg in every case, so only the focus and the width decide. Of the four, just
// the tree with the keys in the wide layout names a place; at width 100 even focus 0 names none.
TEST(PaletteSubnuvrels, OnHomeTheTreeNamesThePlaceOnlyWhileItHasTheKeys) {
  areaRig r;
  Model& m = r.m();
  std::ranges::find(m.districts, std::string("garden"), &districtRow::Slug)->NuvrelCount = 1;
  zst(m, "garden") = {.rows = {{.Slug = "veg", .Title = "Veg"}}, .loaded = true};
  struct Case {
    std::string name;
    int width;
    int foc;
    std::pair<std::string, std::string> want;
  };
  const std::vector<Case> cases = {
      {"the tree in the wide layout", 150, 0, {"garden", "veg"}},
      {"the feed in the wide layout", 150, 1, {}},
      {"the rail in the wide layout", 150, 2, {}},
      {"the tree chosen, the layout narrow", 100, 0, {}},
  };
  for (const Case& c : cases) {
    r.send(term::WindowSizeMsg{c.width, 40});
    homePanes* hp = homePanesOnTop(m);
    ASSERT_NE(hp, nullptr) << c.name;
    // Both branches above the nuvrel are opened so that its row is among those listed.
    for (const char* k : {"d:outdoors", "s:garden"}) hp->tree.open[k] = true;
    const auto rows = hp->tree.rows(m);
    auto veg = std::ranges::find(rows, std::string("z:garden/veg"), &treeRow::key);
    ASSERT_NE(veg, rows.end()) << c.name;
    // The cursor is an index into the rows as currently listed, so it is worked out from where veg
    // was found.
    hp->tree.cursor = static_cast<int>(veg - rows.begin());
    hp->foc = c.foc;
    EXPECT_EQ(hereNuvrel(m), c.want) << c.name;
  }
}

// A detail for the board: s/<slug> under kitchen / pantry.
client::SubnuvrelDetail detailOf(const std::string& slug) {
  client::SubnuvrelDetail d;
  d.Slug = slug;
  d.District = "kitchen";
  d.Nuvrel = "pantry";
  return d;
}

// Names run from the bottom of the stack to the top, so the current screen is last.
std::vector<std::string> stackNames(Model& m) {
  std::vector<std::string> out;
  for (const auto& s : m.stack) out.push_back(s->name());
  return out;
}

// Null when the top screen is not a thread list. The pointer is only borrowed from the stack and
// must not be kept once that screen is popped.
const threadList* topList(Model& m) { return dynamic_cast<const threadList*>(&top(m)); }

TEST(GoSubnuvrel, ASlugInAnyCaseOpensItsListUnderItsNuvrel) {
  areaRig r;
  Model& m = r.m();
  r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  r.board->details["foo"] = detailOf("foo");
  const size_t before = m.stack.size();
  // Nothing is left of these once blanks and prefix are removed, so no screen may open and no
  // detail may be requested.
  for (const std::string t : {"", "   ", "s/"}) {
    r.run(goSubnuvrel(m, t));
    EXPECT_EQ(m.stack.size(), before) << t;
  }
  EXPECT_THAT(r.board->calls(), Not(Contains(HasSubstr("GetSubnuvrel"))));
  r.run(goSubnuvrel(m, "  S/Foo "));
  EXPECT_EQ(std::ranges::count(r.board->calls(), std::string("GetSubnuvrel foo")), 1)
      << "the list it opens takes the detail that found it";
  EXPECT_EQ(m.status.text, "");
  ASSERT_NE(topList(m), nullptr);
  EXPECT_EQ(topList(m)->subnuvrel, "foo");
  auto n = stackNames(m);
  // Guards the iterator arithmetic below, which steps back five entries. The last entry, the
  // opened list itself, is left out of the comparison, so the four screens beneath it are checked.
  ASSERT_GE(n.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(n.end() - 5, n.end() - 1),
              ElementsAre("BROWSE", "BROWSE", "NUVRELS", "SUBNUVRELS"));
}

TEST(GoSubnuvrel, AKnownSlugOpensAtOnceAndOnlyTheLastWaitingGoToOpens) {
  areaRig r;
  Model& m = r.m();
  r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  r.board->details["jam"] = detailOf("jam");
  // A slug found by an earlier search is known together with its place, so the go-to can open it
  // without waiting for the board.
  areasOf(m).find.cache = {{.term = "ja", .rows = {rowSubnuvrel(subRecord("jam"))}}};
  m.status = {statusNotice, "kept"};
  term::Cmd opened = goSubnuvrel(m, "jam");
  EXPECT_EQ(m.pendingSub, "") << "nothing waits: it opened at once";
  EXPECT_EQ(topList(m)->subnuvrel, "jam");
  r.run(std::move(opened));
  EXPECT_EQ(m.status.text, "kept");

  r.board->details["aaa"] = detailOf("aaa");
  r.board->details["bbb"] = detailOf("bbb");
  // Two go-tos wait at the same time, and the second takes the place of the first. When the answer
  // for aaa arrives it is no longer the one awaited, so jam stays on top until bbb is answered.
  term::Cmd first = goSubnuvrel(m, "aaa");
  EXPECT_EQ(m.status.text, "Looking for s/aaa…");
  term::Cmd second = goSubnuvrel(m, "bbb");
  r.run(std::move(first));
  EXPECT_EQ(topList(m)->subnuvrel, "jam");
  r.run(std::move(second));
  EXPECT_EQ(topList(m)->subnuvrel, "bbb");

  const auto was = stackNames(m);
  r.run(goSubnuvrel(m, "nope"));
  EXPECT_EQ(m.status.text, "There is no subnuvrel s/nope.");
  EXPECT_EQ(stackNames(m), was);
  // The failed go-to must also stop waiting, or a later answer could still be taken for it.
  EXPECT_EQ(m.pendingSub, "");
}

// Closed before the typing pause is over, by a go-to or by esc, the palette searches nothing.
TEST(PaletteSubnuvrels, AClosedPaletteDropsItsWaitingSearch) {
  for (const std::string close : {"enter", "esc"}) {
    areaRig r;
    Model& m = r.m();
    r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
    r.board->details["jam-room"] = detailOf("jam-room");
    m.overlay = newPalette(m);
    for (char c : std::string("go to s/jam-room")) {
      r.send(term::KeyPressMsg{keyFor(c == ' ' ? "space" : std::string(1, c))});
    }
    r.send(term::KeyPressMsg{keyFor(close)});
    EXPECT_FALSE(m.overlay) << close;
    // Well past the 300 ms pause, so a search that outlived the palette would be on record by now.
    r.r->run->advance(1s);
    EXPECT_THAT(searches(*r.board), IsEmpty()) << close;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
