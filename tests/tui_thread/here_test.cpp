// The destination in context: by top screen, by reader, by Home tree row; and lastNuv.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/home/places.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/district_picker.hpp"
#include "tui/writing/start_thread.hpp"
#include "tui_thread/thread_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;

// The values of a hereResult in a form that can be compared and printed. The list is kept only as
// present or not, so a test that cares which list it is must compare the pointer itself. A default
// got means no destination.
struct got {
  std::string district, place, nuvrel;
  bool list = false;
  friend bool operator==(const got&, const got&) = default;
  friend std::ostream& operator<<(std::ostream& o, const got& g) {
    return o << "{" << g.district << "," << g.place << "," << g.nuvrel << "," << g.list << "}";
  }
};

// Flattens the result of hereDistrict; the zone and the subnuvrel have their own functions and are
// checked separately.
got here(Model& m) {
  hereResult h = hereDistrict(m);
  return {h.district, h.place, h.nuvrel, h.list != nullptr};
}

// Leaves exactly two screens, the bottom one and s, so repeated calls in a loop don't pile up. The
// bottom screen is held in a local pointer first, because clear() drops the stack's own hold on
// it.
void onTop(Model& m, std::shared_ptr<screen> s) {
  std::shared_ptr<screen> home = m.stack.front().share();
  m.stack.clear();
  m.stack.push_back(std::move(home));
  m.stack.push_back(std::move(s));
}

std::shared_ptr<nuvrelList> nuvrelsOf(std::string district) {
  auto l = std::make_shared<nuvrelList>();
  l->district = std::move(district);
  return l;
}

// Only a thread list of a district is returned as list, and its nuvrel stays in the list: "veg" is
// not repeated in the nuvrel field. A hot list is a thread list too, but has no district and so
// gives nothing.
TEST(HereDistrict, ByTopScreen) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  auto nl = nuvrelsOf("garden");
  auto pl = std::make_shared<placeList>();
  pl->district = "lake";
  pl->parent = "/eu/north";
  auto withNuvrel = newNuvrelThreadList(m, "garden", "Garden", "veg");
  struct tc {
    const char* name;
    std::shared_ptr<screen> top;
    got want;
  };
  const tc cases[] = {
      {"a district list carries its own nuvrel", withNuvrel, {"garden", "", "", true}},
      {"a nuvrel list", nl, {"garden", "", "", false}},
      {"a subnuvrel list", newSubnuvrelList("kitchen", "Kitchen", "pans", "active"), {"kitchen", "", "pans", false}},
      {"a place list", pl, {"lake", "/eu/north", "", false}},
      {"a hot list", newThreadList(m, listHot, "", "Hot"), {}},
      {"any other screen", std::make_shared<fakeScreen>("MAIL"), {}},
  };
  for (const tc& c : cases) {
    onTop(m, c.top);
    EXPECT_EQ(here(m), c.want) << c.name;
    EXPECT_EQ(hereSubnuvrel(m).subnuvrel, "") << c.name;
  }
  // got records only that a list exists; this checks that it is the same object as the top screen.
  onTop(m, withNuvrel);
  EXPECT_EQ(hereDistrict(m).list, withNuvrel);
}

// The reader opens over a garden list, so each answer shows which of the two was used: kitchen for
// the reader, garden for the list.
TEST(HereDistrict, TheFocusedReaderDecidesAndAConversationGivesNone) {
  rig r;
  Model& m = r.m();
  onTop(m, newDistrictList(m, "garden", "Garden"));
  threadRow t{.ID = 7};
  t.DistrictKey = "kitchen";
  t.NuvrelKey = "pans";
  newReader(m, t);
  EXPECT_EQ(here(m), (got{"kitchen", "", "", false})) << "the thread's nuvrel is not carried alone";
  EXPECT_EQ(hereSubnuvrel(m).subnuvrel, "");

  // Once the head names a subnuvrel, hereSubnuvrel gives it together with the thread's district
  // and nuvrel. Before that it gave an empty one.
  m.reader->head.SubnuvrelKey = "cast-iron";
  hereSub s = hereSubnuvrel(m);
  EXPECT_EQ((std::vector<std::string>{s.district, s.nuvrel, s.subnuvrel}),
            (std::vector<std::string>{"kitchen", "pans", "cast-iron"}));

  m.focus = paneList;
  EXPECT_EQ(here(m), (got{"garden", "", "", true})) << "an unfocused reader does not count";

  // A conversation has no district, and the garden list beneath it must not answer in its place.
  newConvReader(m, 9, "ana", "ana", false, "");
  EXPECT_EQ(here(m), got{});
  EXPECT_EQ(hereSubnuvrel(m).subnuvrel, "");
}

// With foc 0 the tree row under the cursor decides, with foc 1 the feed pane. The feed holds a
// lake list throughout, so a lake answer in the loop would mean the wrong pane was asked.
TEST(HereDistrict, ByHomeTreeRowKind) {
  rig r;
  Model& m = r.m();
  auto hp = newHomePanes(m, newThreadList(m, listHome, "", "Home"));
  hp->node = newDistrictList(m, "lake", "Lake");
  hp->nodeOn = true;
  m.stack.clear();
  m.stack.push_back(hp);
  struct tc {
    int kind;
    got want;
    std::string zone;
  };
  // A zone row gives a zone but no district. A general row gives the district alone, while a
  // subnuvrel row and a "more" row also give the nuvrel they sit under.
  const tc cases[] = {
      {treeZone, {}, "outdoors"},
      {treeDistrict, {"garden", "", "", false}, ""},
      {treeNuvrel, {"garden", "", "veg", false}, ""},
      {treeSubnuvrel, {"garden", "", "veg", false}, ""},
      {treeGeneral, {"garden", "", "", false}, ""},
      {treeMore, {"garden", "", "veg", false}, ""},
      {treePlaceholder, {}, ""},
  };
  // A directory with a row of every kind: the rows come from the model.
  m.zones = {{.Slug = "outdoors"}};
  m.districts = {{.Slug = "garden", .Zone = "outdoors", .Threads = 5, .NuvrelCount = 1},
                 {.Slug = "broken", .Zone = "outdoors", .NuvrelCount = 1}};
  zst(m, "garden") = {.rows = {{.Slug = "veg", .Threads = 1, .SubCount = 8}}, .loaded = true};
  zst(m, "broken") = {.failed = true};
  subTreeState& st = subTree(m, "garden", "veg");
  st.rows = {{.Slug = "s1"}, {.Slug = "s2"}, {.Slug = "s3"}, {.Slug = "s4"}, {.Slug = "s5"}, {.Slug = "s6"}, {.Slug = "s7"}};
  st.loaded = true;
  // The prefix of a key tells the level it opens: d: a zone, s: a district, z: a nuvrel written as
  // district/nuvrel. All are opened so that the rows beneath them are in the list.
  for (const char* k : {"d:outdoors", "s:garden", "z:garden/veg", "s:broken"}) hp->tree.open[k] = true;
  // Taken once, after the model is filled. The loop changes only focus and cursor, so an index
  // into this copy still fits the tree.
  auto rows = hp->tree.rows(m);
  for (const tc& c : cases) {
    hp->foc = 0;
    // Finds the first row of the kind, which is why the subnuvrel row is expected to be "s1". The
    // check after it stops the test before a missing row becomes a cursor past the end.
    auto it = std::ranges::find(rows, c.kind, &treeRow::kind);
    ASSERT_NE(it, rows.end()) << "kind " << c.kind;
    hp->tree.cursor = static_cast<int>(it - rows.begin());
    EXPECT_EQ(here(m), c.want) << "kind " << c.kind;
    EXPECT_EQ(hereZone(m), c.zone) << "kind " << c.kind;
    EXPECT_EQ(hereSubnuvrel(m).subnuvrel, c.kind == treeSubnuvrel ? "s1" : "") << "kind " << c.kind;
  }
  hp->foc = 1;
  EXPECT_EQ(here(m), (got{"lake", "", "", true})) << "the feed pane's district list";
  // With the node off, the lake list no longer counts although hp->node still holds it; the chosen
  // option decides.
  hp->nodeOn = false;
  hp->opt = 2;
  EXPECT_EQ(here(m), got{}) << "the Social feed is not a thread list";
}

// onTop changes only the stack; lastNuv follows when a message is handled, hence a ping after each
// change. A screen without a district leaves the old value, so garden survives MAIL and is
// replaced only by kitchen.
TEST(HereDistrict, LastDistrictFollowsTheContextAcrossScreensWithoutOne) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  onTop(m, newDistrictList(m, "garden", "Garden"));
  r.run->send(pingMsg{});
  EXPECT_EQ(m.lastNuv, "garden");
  onTop(m, std::make_shared<fakeScreen>("MAIL"));
  r.run->send(pingMsg{});
  EXPECT_EQ(m.lastNuv, "garden");
  auto sl = newSubnuvrelList("kitchen", "Kitchen", "pans", "active");
  onTop(m, sl);
  r.run->send(pingMsg{});
  EXPECT_EQ(m.lastNuv, "kitchen");
}

// This is the other branch of startThread: with a district in context it opens the composer
// directly.
TEST(HereDistrict, WithNothingInContextStartThreadOpensThePicker) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  onTop(m, std::make_shared<fakeScreen>("WHO"));
  startThread(m);
  EXPECT_NE(std::dynamic_pointer_cast<districtPicker>(m.overlay.share()), nullptr);
}

// A handle of blanks counts as no handle. The returned command must be empty as well, so nothing
// is loaded.
TEST(OwnProfile, WithoutAHandleSaysSoAndOpensNothing) {
  rig r;
  Model& m = r.m();
  m.d.Handle = "  ";
  EXPECT_FALSE(static_cast<bool>(openMyProfile(m)));
  EXPECT_EQ(m.status.text, "You are not signed in.");
  EXPECT_EQ(m.overlay, nullptr);
}

// Each case goes through startThread, which must carry the context into the composer and also
// record the district in lastNuv.
TEST(StartThread, TheComposerTakesItsPresetsFromTheContext) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  auto nl = nuvrelsOf("garden");
  struct tc {
    const char* name;
    std::shared_ptr<screen> top;
    std::string district, nuvrel, subnuvrel;
  };
  const tc cases[] = {
      {"a district list showing one nuvrel", newNuvrelThreadList(m, "garden", "Garden", "veg"), "garden", "veg", ""},
      {"its general area", newNuvrelThreadList(m, "garden", "Garden", "none"), "garden", "", ""},
      {"a nuvrel list", nl, "garden", "", ""},
      {"a subnuvrel list", newSubnuvrelList("kitchen", "Kitchen", "pans", "active"), "kitchen", "pans", ""},
      {"a subnuvrel's thread list", newSubnuvrelThreadList(m, "kitchen", "Kitchen", "pans", "cast-iron"), "kitchen",
       "pans", "cast-iron"},
  };
  for (const tc& c : cases) {
    onTop(m, c.top);
    startThread(m);
    auto f = std::dynamic_pointer_cast<composer>(m.overlay.share());
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ((std::vector<std::string>{f->district, f->nuvrel, f->subnuvrel}),
              (std::vector<std::string>{c.district, c.nuvrel, c.subnuvrel}))
        << c.name;
    EXPECT_EQ(m.lastNuv, c.district) << c.name;
    EXPECT_EQ(f->title(), "New thread · " + districtTitle(m, c.district)) << c.name;
  }
  onTop(m, nl);
  startThread(m);
  auto f = std::dynamic_pointer_cast<composer>(m.overlay.share());
  // tl is a weak pointer, and a nuvrel list is not a thread list, so one is made for the composer.
  // If nothing else owned it, it would be gone once startThread returned and lock() would give
  // null.
  EXPECT_NE(f->tl.lock(), nullptr) << "a list made only to carry the destination lives with its composer";
}

TEST(StartThread, OnTheListItselfOpensTheComposerOnThatListWithItsLoadsInOrder) {
  auto api = std::make_shared<client::testkit::FakeAPI>();
  rig r(Deps{}, api);
  Model& m = r.m();
  seedAreas(m);
  m.districts[0].NuvrelCount = 2;
  auto l = newSubnuvrelThreadList(m, "garden", "Garden", "veg", "beds");
  onTop(m, l);
  term::Cmd first = startThread(m);
  // When the top screen is already a thread list, the composer uses that very object and not a
  // copy.
  EXPECT_EQ(std::dynamic_pointer_cast<composer>(m.overlay.share())->tl.lock(), l);
  r.run->run(first);
  EXPECT_THAT(api->calls(), ElementsAre("District")) << "the vocabulary alone first";
  // Set by hand to move on to the next stage: the remaining loads are asked for only when the
  // vocabulary is there.
  l->vocabLoaded = true;
  r.run->run(startThread(m));
  // calls() keeps growing, so the first "District" is from the first start and the other three
  // belong to the second.
  EXPECT_THAT(api->calls(), ElementsAre("District", "District", "ListSubnuvrels", "GetSubnuvrel"))
      << "then the nuvrels, the nuvrel's tree and the subnuvrel's detail";
}

}  // namespace
}  // namespace nuvrel::tui::testing
