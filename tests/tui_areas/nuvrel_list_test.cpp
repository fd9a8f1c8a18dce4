// The NUVRELS screen: its rows worked out from the loaded state, its layout, detail and keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "term/key.hpp"
#include "tui/areas/area_cmds.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/places.hpp"
#include "tui/home/rail_colours.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Fills in a nuvrel from nuv() with the counts a row shows. SubnuvrelsOpen is set even when subs
// is 0, so the count alone separates a nuvrel with subnuvrels from one without.
client::Nuvrel counted(std::string slug, std::string title, int64_t threads, int64_t subs = 0) {
  client::Nuvrel n = nuv(std::move(slug), std::move(title));
  n.ThreadCount = threads;
  n.SubnuvrelCount = subs;
  n.SubnuvrelsOpen = true;
  return n;
}

// The part of a nuvrelItem that the row tests compare. In the expected rows, kind 0 is the first
// row for the whole district or place, 1 is the general row and 2 is a nuvrel.
struct itemLine {
  int kind;
  std::string title;
  int64_t threads;
  bool operator==(const itemLine&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed match prints readable rows
// instead of raw bytes. It has to stay in the namespace of itemLine.
void PrintTo(const itemLine& i, std::ostream* os) { *os << i.kind << " " << i.title << " " << i.threads; }

// Reads the rows from the model through items(), with no sync or drawing first. List order is
// kept, so the matchers check order as well as content.
std::vector<itemLine> itemLines(Model& m, const nuvrelList& l) {
  std::vector<itemLine> out;
  for (const nuvrelItem& it : l.items(m)) out.push_back({it.kind, it.title, it.threads});
  return out;
}

// Kitchen counts 10 threads; its nuvrels pantry and stove.
struct nuvrelsRig : areaRig {
  // The total of 10 is what the general row is worked out from: tests choose pantry and stove
  // counts that add up to 10 to leave that row out, or to less to bring it in.
  nuvrelsRig() { m().districts[1].Threads = 10; }
  // Writes the district's answer straight into the model, without a message or a board call.
  void nuvrels(int64_t pantry, int64_t stove, int64_t pantrySubs = 0) {
    noteNuvrels(m(), districtRecord("kitchen", {counted("pantry", "Pantry", pantry, pantrySubs),
                                                counted("stove", "Stove", stove)}));
  }
  // Puts the list on the stack and returns the same object, so a test can move its cursor and
  // later compare it with the top of the stack. It does not call init; a test that wants the load
  // request runs that itself.
  std::shared_ptr<nuvrelList> onTop(std::string place = {}) {
    auto l = newNuvrelList("kitchen", "Kitchen", std::move(place));
    m().stack.push_back(l);
    return l;
  }
};

// Unscoped, the general row is the district total less the nuvrels' counts: 10 - (4 + 3) = 3,
// while 10 - (6 + 4) = 0 gives no row. In a place the district's counts must not leak in: until
// the place level is loaded the counts stay 0 and there is no general row, and afterwards they
// come from that level.
TEST(NuvrelListItems, TheGeneralRowOnlyForThreadsOutsideEveryNuvrelAndScopedCountsFromThePlaceLevel) {
  struct Case {
    std::string name;
    bool loaded;
    int64_t pantry, stove;
    std::string place;
    bool placeLoaded;
    std::vector<itemLine> want;
  };
  const std::vector<Case> cases = {
      {"before any answer", false, 0, 0, "", false, {{0, "All of Kitchen", 10}}},
      {"nuvrels hold every thread", true, 6, 4, "", false,
       {{0, "All of Kitchen", 10}, {2, "Pantry", 6}, {2, "Stove", 4}}},
      {"three threads in no nuvrel", true, 4, 3, "", false,
       {{0, "All of Kitchen", 10}, {1, "general", 3}, {2, "Pantry", 4}, {2, "Stove", 3}}},
      {"place level not loaded", true, 4, 3, "north", false,
       {{0, "Everything in north", 0}, {2, "Pantry", 0}, {2, "Stove", 0}}},
      {"place level loaded", true, 4, 3, "north", true,
       {{0, "Everything in north", 5}, {1, "general", 2}, {2, "Pantry", 3}, {2, "Stove", 0}}},
  };
  for (const Case& c : cases) {
    nuvrelsRig r;
    if (c.loaded) r.nuvrels(c.pantry, c.stove);
    if (c.placeLoaded) {
      // This must stay a reference: the list reads the model's own entry for this district and
      // place, so filling a copy would change nothing.
      placeLoad& p = plist(r.m(), "kitchen", c.place);
      p.total = 5;
      // The entry with the empty key holds the threads outside every nuvrel and becomes the
      // general row. Stove's count of -1 must show as 0, not as a negative number.
      p.nuvrels = {{"", {.Nuvrel = "", .ThreadCount = 2, .LastActivity = {}}},
                   {"pantry", {.Nuvrel = "pantry", .ThreadCount = 3, .LastActivity = {}}},
                   {"stove", {.Nuvrel = "stove", .ThreadCount = -1, .LastActivity = {}}}};
      p.loaded = true;
    }
    auto l = r.onTop(c.place);
    EXPECT_THAT(itemLines(r.m(), *l), ElementsAreArray(c.want)) << c.name;
    l->sync(r.m(), 80, 20);
    std::string view = joined(l->view(drawCtx(r.m()), 80, 20));
    // Only the district's nuvrels decide whether the loading text shows. The case with a missing
    // place level expects its rows at zero and no such text.
    EXPECT_EQ(view.find("Loading…") != std::string::npos, !c.loaded) << c.name;
  }
}

// A title takes the blanks the count columns do not use before it is cut: "All of Kitchen" whole at 28
// columns beside its count.
TEST(NuvrelListItems, ATitleTakesTheCountColumnsBlanksBeforeItIsCut) {
  nuvrelsRig r;
  r.nuvrels(2, 3);
  auto l = r.onTop();
  const std::string shown = tuikit::PlainText(l->view(drawCtx(r.m()), 28, 10));
  EXPECT_THAT(shown, HasSubstr("All of Kitchen")) << shown;
  // The whole view is searched, so an ellipsis on any row fails this, not just one on the first.
  EXPECT_THAT(shown, Not(HasSubstr("\u2026"))) << shown;
}

// No nuvrels are put in the model here, so the body has only the failed answer to go by, and the
// wording follows the kind of error.
TEST(NuvrelListItems, TheBodyTextSaysWhyTheNuvrelsAreMissing) {
  struct Case {
    std::string name;
    Error err;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"unreachable", client::testkit::Unreachable("District"),
       "You are offline; the nuvrel list is not available."},
      {"refused", client::testkit::NotServed("District"), "Could not load the nuvrels."},
  };
  for (const Case& c : cases) {
    nuvrelsRig r;
    auto l = r.onTop();
    // The message is marked quiet, yet the body still has to give the reason.
    r.send(nuvrelsMsg{.district = "kitchen", .err = c.err, .quiet = true});
    EXPECT_THAT(joined(l->view(drawCtx(r.m()), 80, 10)), HasSubstr(c.text)) << c.name;
  }
}

// Only the district is subscribed, so Pantry is covered through it: the row is marked [~] rather
// than as subscribed itself, and the detail names the district it comes through.
TEST(NuvrelListDetail, ACoveredNuvrelSaysThroughWhatAndAPlainMemberCannotManage) {
  nuvrelsRig r;
  Model& m = r.m();
  m.districts[1].Subscribed = true;
  r.nuvrels(6, 4, 3);
  auto l = r.onTop();
  // 6 + 4 uses up the district's 10 threads, so there is no general row and index 1 is Pantry.
  l->cursor = 1;
  l->sync(m, 80, 20);
  EXPECT_THAT(joined(l->view(drawCtx(m), 80, 20)), HasSubstr(">[~] Pantry"));
  std::string detail = joined(l->detail(drawCtx(m), 40, 20));
  EXPECT_THAT(detail, HasSubstr("Subscribed: through Kitchen"));
  EXPECT_THAT(detail, HasSubstr("You still see it through Kitchen."));
  EXPECT_THAT(detail, HasSubstr("3 subnuvrels (v shows them)"));
  EXPECT_THAT(detail, Not(HasSubstr("press a")));
  EXPECT_THAT(l->hints(drawCtx(m)), Not(Contains("a manage")));
  EXPECT_THAT(l->hints(drawCtx(m)), Contains("v subnuvrels"));
  // Cleared so that the text checked below can only come from this key press. The key must return
  // no command and leave the list on top of the stack.
  m.status = {};
  EXPECT_FALSE(l->key(m, keyAct, {}));
  EXPECT_EQ(m.stack.back(), l);
  EXPECT_EQ(m.status.text, "Only staff can manage a district's nuvrels.") << "the key its help lists says why";
  // The first row is the district's own: subscribed, not covered.
  l->cursor = 0;
  EXPECT_THAT(joined(l->detail(drawCtx(m), 40, 20)), HasSubstr("Subscribed: yes"));
}

// The expected fit is the synced height less one line, divided by row height plus gap and rounded
// down. At 30 rows the list gets 29, so (29 - 1) / (2 + 1) = 9; at 29 rows the gap goes and (28 -
// 1) / 2 = 13. With no density set, the gap appears from 30 rows up; "compact" and "comfortable"
// override that.
TEST(NuvrelListLayout, OneLineBesideAReaderElseTwoWithTheDensityGap) {
  struct Case {
    std::string name;
    int readerW, height;
    std::string density;
    int rowH, gap, fit;
  };
  const std::vector<Case> cases = {
      {"reader column", 40, 40, "", 1, 0, 38},
      {"no reader, 30 rows", 0, 30, "", 2, 1, 9},
      {"no reader, 29 rows", 0, 29, "", 2, 0, 13},
      {"compact at 30 rows", 0, 30, "compact", 2, 0, 14},
      {"comfortable at 20 rows", 0, 20, "comfortable", 2, 1, 6},
  };
  for (const Case& c : cases) {
    nuvrelsRig r;
    Model& m = r.m();
    r.nuvrels(6, 4);
    m.d.Config.UI.Density = c.density;
    m.h = c.height;
    m.geo.readerW = c.readerW;
    auto l = r.onTop();
    // The list gets one line less than the screen height in m.h, and the gap cases are stated in
    // terms of m.h.
    l->sync(m, 80, c.height - 1);
    EXPECT_EQ(l->rowH, c.rowH) << c.name;
    EXPECT_EQ(l->gap, c.gap) << c.name;
    EXPECT_EQ(l->fit, c.fit) << c.name;
    auto body = tuikit::PlainLines(l->view(drawCtx(m), 80, 8));
    if (c.rowH == 1) {
      EXPECT_THAT(body[2], HasSubstr("Pantry")) << c.name;
    } else {
      EXPECT_THAT(body[c.gap == 1 ? 4 : 3], HasSubstr("Pantry")) << c.name;
      if (c.gap == 1) { EXPECT_EQ(body[3], "") << c.name; }
    }
  }
}

TEST(NuvrelListKeys, SubscribeExplainsOnGeneralAndInAPlaceAndNuvrelKeysNeedANuvrel) {
  nuvrelsRig r;
  Model& m = r.m();
  r.nuvrels(4, 3);
  auto l = r.onTop();
  // 4 + 3 leaves three of the ten threads outside the nuvrels, so index 1 is the general row here
  // and not Pantry.
  l->cursor = 1;
  EXPECT_FALSE(l->key(m, keySubscribe, {}));
  EXPECT_EQ(m.status.text,
            "General has no subscription of its own. Subscribe to the whole district on the first row.");
  for (keyID k : {keySubnuvrels, keyNewSubnuvrel}) {
    l->cursor = 0;
    m.status = {};
    EXPECT_FALSE(l->key(m, k, {}));
    EXPECT_EQ(m.status.text, "Select a nuvrel first.");
  }
  // The recorded calls accumulate, so this has to run before the scoped list below makes a real
  // subscription.
  EXPECT_THAT(r.board->calls(), Not(Contains(HasSubstr("Subscribe"))));

  auto scoped = r.onTop("north");
  scoped->cursor = 1;  // no place level: Pantry follows the first row
  r.run(scoped->key(m, keySubscribe, {}));
  EXPECT_EQ(m.status.text,
            "Subscribed to Kitchen / Pantry. That is everywhere: a place cannot be subscribed to yet.");
  // The call names only the district and nuvrel. The place is not part of it, which is why the
  // status text says the subscription is everywhere.
  EXPECT_THAT(r.board->calls(), Contains("SubscribeNuvrel kitchen pantry"));
}

// Pantry has two subnuvrels in each case, so what opens depends only on the key and on whether the
// list is scoped to a place.
TEST(NuvrelListKeys, OpenGoesToSubnuvrelsOnlyUnscopedWhileVDoesInBoth) {
  struct Case {
    std::string name;
    std::string place;
    keyID key;
    std::string screen;
  };
  const std::vector<Case> cases = {
      {"enter, whole district", "", keyOpen, "SUBNUVRELS"},
      {"enter, in a place", "north", keyOpen, "LIST"},
      {"v, in a place", "north", keySubnuvrels, "SUBNUVRELS"},
  };
  for (const Case& c : cases) {
    nuvrelsRig r;
    Model& m = r.m();
    r.nuvrels(6, 4, 2);
    auto l = r.onTop(c.place);
    l->cursor = 1;
    r.run(l->key(m, c.key, {}));
    ASSERT_NE(m.stack.back(), l) << c.name;
    if (c.screen == "SUBNUVRELS") {
      // The cast gives null for any other kind of screen, and the ASSERT then ends the test before
      // the pointer is used.
      auto s = std::dynamic_pointer_cast<subnuvrelList>(m.stack.back().share());
      ASSERT_TRUE(s) << c.name;
      EXPECT_EQ(s->sort, "active");
      EXPECT_EQ(s->nuvrel, "pantry");
    } else {
      auto t = std::dynamic_pointer_cast<threadList>(m.stack.back().share());
      ASSERT_TRUE(t) << c.name;
      EXPECT_EQ(t->nuvrel, "pantry");
      // The place has to carry over, or the thread list would show more than the row's count
      // covered.
      EXPECT_EQ(t->place, c.place);
    }
  }
}

// Follows the load in order: the command from init asks the board for places, then an answer sent
// by hand fills in the counts.
TEST(NuvrelListPlaces, AScopedListAsksForItsPlaceLevelAndCountsFromTheAnswer) {
  nuvrelsRig r;
  Model& m = r.m();
  r.nuvrels(6, 4);
  auto l = r.onTop("north");
  r.run(l->init(m));
  EXPECT_THAT(r.board->calls(), Contains("Places"));
  EXPECT_EQ(l->location(m), "Kitchen · north");
  client::PlaceList level;
  level.ThreadCount = 4;
  // Stove is left out of the answer but still gets a row, with count 0, because the nuvrel rows
  // come from the district and the place level only supplies numbers.
  level.Nuvrels = {{.Nuvrel = "", .ThreadCount = 1}, {.Nuvrel = "pantry", .ThreadCount = 3}};
  r.send(placesMsg{.district = "kitchen", .parent = "north", .list = level});
  EXPECT_THAT(itemLines(m, *l), ElementsAre(itemLine{0, "Everything in north", 4}, itemLine{1, "general", 1},
                                            itemLine{2, "Pantry", 3}, itemLine{2, "Stove", 0}));
  // The answer's one thread outside the nuvrels brings in a general row at index 1, which moves
  // Pantry to index 2.
  l->cursor = 2;
  EXPECT_THAT(joined(l->detail(drawCtx(m), 100, 20)),
              HasSubstr("The counts are for north. A subscription is for the whole nuvrel, everywhere."));
  EXPECT_THAT(l->hints(drawCtx(m)), Not(Contains("v subnuvrels"))) << "a scoped list opens the nuvrel's threads";
}

// Stove is both subscribed and in the district's list, so it must come first and appear once;
// Pantry follows from the district alone.
TEST(NuvrelPalette, GoToNuvrelOffersSubscribedNuvrelsFirstEachOnceAndStacksNuvrelsUnderItsList) {
  nuvrelsRig r;
  Model& m = r.m();
  m.subs.emplace();
  m.subs->nuvrels = {{.District = "kitchen", .DistrictTitle = "Kitchen", .Slug = "stove", .Title = "Stove"}};
  r.nuvrels(6, 4);
  std::vector<paletteCmd> goTo;
  // nuvrelCommands may return other commands too, so only those with this name prefix are kept, in
  // their original order.
  for (const paletteCmd& c : nuvrelCommands(m)) {
    if (c.name.starts_with("go to nuvrel")) goTo.push_back(c);
  }
  ASSERT_EQ(goTo.size(), 2u);
  EXPECT_EQ(goTo[0].name, "go to nuvrel kitchen/stove");
  EXPECT_EQ(goTo[0].note, "Open the threads of Kitchen / Stove.");
  EXPECT_EQ(goTo[1].name, "go to nuvrel kitchen/pantry");
  r.run(goTo[1].run(m));
  ASSERT_GE(m.stack.size(), 2u);
  auto list = std::dynamic_pointer_cast<threadList>(m.stack.back().share());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->nuvrel, "pantry");
  // The command stacks two screens, with the nuvrel list directly under the threads, so one pop
  // lands on the list.
  EXPECT_TRUE(std::dynamic_pointer_cast<nuvrelList>(m.stack[m.stack.size() - 2].share()));
  r.run(pop(m));
  EXPECT_TRUE(std::dynamic_pointer_cast<nuvrelList>(m.stack.back().share())) << "esc uncovers NUVRELS";
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

// A name counts as tinted when its style differs from the base text style. Dimming removes the
// tint at depth 2 but not at depth 0, the zone's own name.
TEST(RailNames, ZoneTintOnlyWhereTheZoneIsKnownTheThemeColouredAndTheNameNotDimmed) {
  struct Case {
    std::string name;
    bool coloured;
    std::string district;
    int depth;
    bool dimmed;
    bool tinted;
  };
  const std::vector<Case> cases = {
      {"a nuvrel", true, "kitchen", 2, false, true},
      {"a dimmed nuvrel", true, "kitchen", 2, true, false},
      {"a dimmed zone keeps its tint", true, "kitchen", 0, true, true},
      {"an unlisted district", true, "attic", 2, false, false},
      {"a colourless theme", false, "kitchen", 2, false, false},
  };
  for (const Case& c : cases) {
    areaRig r;
    r.m().d.Theme = std::make_shared<Theme>(c.coloured ? houseTheme() : monoTheme());
    // Read after the theme is replaced, since the comparison only means something against the base
    // style of the theme in use.
    const term::Style base = r.m().d.Theme->Text;
    EXPECT_EQ(railNameOf(r.m(), c.district, c.depth, c.dimmed, base) != base, c.tinted) << c.name;
  }
  areaRig r;
  r.m().d.Theme = std::make_shared<Theme>(houseTheme());
  const term::Style base = r.m().d.Theme->Text;
  EXPECT_NE(railNameOf(r.m(), "kitchen", 1, false, base), railNameOf(r.m(), "kitchen", 2, false, base))
      << "paler with depth";
}

// With a 24-hour setting, activity one hour ago is not quiet and 25 hours ago is. A time of 0
// stands for no activity and counts as quiet. Times are in milliseconds, so 3600'000 is one hour.
TEST(QuietRows, NoActivityOrNoneForLongerThanTheSetting) {
  areaRig r;
  Model& m = r.m();
  m.d.Config.UI.QuietAfter.value = std::chrono::hours(24);
  // Taken from the rig's clock rather than the system's.
  int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(r.r->clock->now().time_since_epoch()).count();
  EXPECT_TRUE(quiet(drawCtx(m), 0));
  EXPECT_FALSE(quiet(drawCtx(m), now - 3600'000));
  EXPECT_TRUE(quiet(drawCtx(m), now - 25 * 3600'000LL));
}

// Flattens a scope into one string so a single comparison covers every field. Empty fields leave
// their slashes: a district scope in a place reads "NUVRELS kitchen// place=north".
std::string scopeText(const std::optional<areaScope>& a) {
  if (!a) return "none";
  return std::string(a->subnuvrels ? "SUBNUVRELS " : "NUVRELS ") + a->district + "/" + a->nuvrel + "/" + a->subnuvrel +
         " place=" + a->place;
}

// Other features see an area list only as its scope, and its selected row as that scope narrowed.
TEST(AreaListScope, EachListNamesItsScopeAndAPickNarrowsItToTheSelectedRow) {
  nuvrelsRig r;
  r.nuvrels(4, 3);
  Model& m = r.m();
  auto place = r.onTop("north");  // rows: everything in north, Pantry, Stove
  auto subs = newSubnuvrelList("kitchen", "Kitchen", "pantry", "active");
  // A thread list is not an area list, so both its scope and its pick must come back empty.
  auto list = newThreadList(m, listDistrict, "kitchen", "Kitchen");
  EXPECT_EQ(scopeText(areaListOf(*place)), "NUVRELS kitchen// place=north");
  EXPECT_EQ(scopeText(areaListOf(*subs)), "SUBNUVRELS kitchen/pantry/ place=");
  EXPECT_EQ(scopeText(areaListOf(*list)), "none");
  EXPECT_EQ(scopeText(areaListPick(m, *list)), "none");

  struct Case {
    int cursor;
    std::string want;
  };
  // Row 0 stands for the whole scope and leaves it as it is. The other rows fill in the nuvrel,
  // and the place is kept in each case.
  for (const Case& c : std::vector<Case>{{0, "NUVRELS kitchen// place=north"},
                                         {1, "NUVRELS kitchen/pantry/ place=north"},
                                         {2, "NUVRELS kitchen/stove/ place=north"}}) {
    place->cursor = c.cursor;
    EXPECT_EQ(scopeText(areaListPick(m, *place)), c.want) << c.cursor;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
