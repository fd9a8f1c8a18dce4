// The district picker: its rows, filter, keys, drawing and picks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/errors.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/form.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/district_picker.hpp"
#include "tui_thread/thread_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reduces a picker row to the two strings the tests compare. The defaulted == lets whole vectors
// be matched at once, and operator<< makes a mismatch print as slug/tag.
struct shownRow {
  std::string slug, tag;
  friend bool operator==(const shownRow&, const shownRow&) = default;
  friend std::ostream& operator<<(std::ostream& o, const shownRow& s) { return o << s.slug << "/" << s.tag; }
};

// Keeps the picker's own order. A row with sub set is named "s/" plus the subnuvrel's slug, so it
// can't be confused with a district of the same slug.
std::vector<shownRow> rowsOf(Model& m, const districtPicker& p) {
  std::vector<shownRow> out;
  for (const ntPickRow& r : p.rows(m)) out.push_back({r.sub ? "s/" + r.sub->Slug : r.nuv.Slug, r.tag});
  return out;
}

// Puts a picker into the overlay without openDistrictPicker, so no load command is made and asked
// stays as constructed. The test and the model share one object: changes made by keys show through
// p, and p outlives the closing of the overlay.
std::shared_ptr<districtPicker> opened(Model& m) {
  auto p = std::make_shared<districtPicker>();
  m.overlay = p;
  return p;
}

// The groups come in the order last, this zone, subscribed, untagged, and a district that fits
// several appears under the first. With last "kitchen" and zone "indoors", kitchen is also
// subscribed and in the zone, yet it shows once, as "last".
TEST(DistrictPicker, PassesListEachPostableDistrictOnceUnderItsFirstTag) {
  struct tc {
    const char* name;
    std::string last, zone;
    bool sysop;
    std::vector<shownRow> want;
  };
  const tc cases[] = {
      {"plain member", "", "", false, {{"kitchen", "subscribed"}, {"garden", ""}, {"lake", ""}}},
      {"last in the zone and subscribed",
       "kitchen",
       "indoors",
       false,
       {{"kitchen", "last"}, {"garden", ""}, {"lake", ""}}},
      {"the zone after last",
       "lake",
       "outdoors",
       false,
       {{"lake", "last"}, {"garden", "this zone"}, {"kitchen", "subscribed"}}},
      {"staff see the sysop district",
       "",
       "indoors",
       true,
       {{"kitchen", "this zone"}, {"staff", "this zone"}, {"garden", ""}, {"lake", ""}}},
  };
  // A new rig for each case keeps the sysop state and lastNuv of one case out of the next.
  for (const tc& c : cases) {
    rig r;
    Model& m = r.m();
    seedAreas(m);
    if (c.sysop) beSysop(m);
    m.lastNuv = c.last;
    auto p = opened(m);
    p->zone = c.zone;
    EXPECT_EQ(rowsOf(m, *p), c.want) << c.name;
  }
}

// An empty policy counts as open, and "Sysop" admits staff only. Being sysop does not open
// everything: "members" is refused to them too.
TEST(DistrictPicker, PostPolicyIsComparedInLowerCase) {
  rig r;
  Model& m = r.m();
  for (auto [policy, sysop, want] : std::initializer_list<std::tuple<const char*, bool, bool>>{
           {"", false, true},
           {"open", false, true},
           {"OPEN", false, true},
           {"Sysop", false, false},
           {"Sysop", true, true},
           {"members", true, false},
       }) {
    // One model serves all the cases, so the moderator state is dropped first and set again only
    // where the case asks for it.
    m.mod.reset();
    if (sysop) beSysop(m);
    EXPECT_EQ(postable(m, district("d", "z", "D", policy)), want) << policy << " sysop=" << sysop;
  }
}

// The roses subnuvrel is both subscribed and in the loaded garden tree, so it reaches the picker
// by two ways and must still give one row.
TEST(DistrictPicker, FilterMatchesTitleSlugAndZoneAndFindsSubnuvrelsOnlyWithAFilter) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  subnuvrelRow roses = sub("roses-club", "Roses", "garden", "flowers");
  subnuvrelRow vaulted = sub("vault-sub", "Hidden", "vault", "keys");
  subscribeSub(m, roses);
  loadTree(m, "garden", "veg", {sub("roses-beds", "Raised beds", "garden", "veg"), roses});
  loadTree(m, "vault", "keys", {vaulted});
  auto p = opened(m);
  EXPECT_THAT(rowsOf(m, *p), ::testing::Not(::testing::Contains(::testing::Field(&shownRow::slug, HasSubstr("s/")))));

  // Blanks around the filter and its letter case are ignored.
  p->input = "  INDOORS  ";
  EXPECT_THAT(rowsOf(m, *p), ElementsAre(shownRow{"kitchen", "subscribed"})) << "by the zone's title";

  p->input = "s/roses";
  EXPECT_THAT(rowsOf(m, *p), ElementsAre(shownRow{"s/roses-club", "subscribed"}, shownRow{"s/roses-beds", ""}))
      << "a subscribed subnuvrel first, once; one in an unpostable district never";

  // The tree of vault is loaded, yet neither vault-sub nor its district turns up.
  p->input = "s/ vault";
  EXPECT_TRUE(rowsOf(m, *p).empty());
}

// The limit of 40 is inclusive. The 41st key press is dropped; 35 + 6 = 41 loses the whole paste
// instead of cutting it to five characters, while 35 + 5 = 40 goes in, its leading blank counted.
TEST(DistrictPicker, TypingIsCappedAtFortyCharactersAndAPasteIsDroppedWhole) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  auto p = opened(m);
  for (int i = 0; i < 41; ++i) p->update(m, press("a"));
  EXPECT_EQ(p->input, std::string(40, 'a'));
  p->input = std::string(35, 'b');
  p->update(m, term::PasteMsg{"cccccc"});
  EXPECT_EQ(p->input, std::string(35, 'b')) << "six more would pass 40";
  p->update(m, term::PasteMsg{" cccc"});
  EXPECT_EQ(p->input, std::string(35, 'b') + " cccc") << "a blank at the start survives the cleaning";
}

// Esc acts in two steps: with text in the filter it only empties it, and the picker stays in the
// overlay until the next press.
TEST(DistrictPicker, EscClearsTheFilterThenCloses) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  auto p = opened(m);
  p->update(m, press("z"));
  p->update(m, press("esc"));
  EXPECT_EQ(p->input, "");
  EXPECT_EQ(m.overlay, p);
  p->update(m, press("esc"));
  EXPECT_EQ(m.overlay, nullptr);
}

TEST(DistrictPicker, ViewShowsInputRowsAndDestination) {
  rig r;
  Model& m = r.m();
  auto p = opened(m);
  // Set by hand, as openDistrictPicker is not used here. With asked set and no districts, the
  // picker shows that it is waiting, not that there is nothing to post in.
  p->asked = true;
  EXPECT_THAT(stripEscapes(p->view(drawCtx(m), 60, 10)[1]), HasSubstr("Loading the districts…"));
  seedAreas(m);
  // The message quotes the filter without its trailing blank.
  p->input = "zz ";
  EXPECT_THAT(stripEscapes(p->view(drawCtx(m), 60, 10)[1]), HasSubstr("No district you can post in matches \"zz\"."));
  // An empty filter with only an unpostable district gets a different sentence from a filter that
  // matches nothing.
  m.districts = {district("vault", "indoors", "Vault", "closed")};
  p->input.clear();
  EXPECT_THAT(stripEscapes(p->view(drawCtx(m), 60, 10)[1]), HasSubstr("There is no district you can post in."));

  seedAreas(m);
  // The input takes the first line and the destination the last, so ten lines leave eight for
  // rows.
  lines v = p->view(drawCtx(m), 60, 10);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_THAT(stripEscapes(v[0]), HasSubstr("Post in: _"));
  EXPECT_THAT(stripEscapes(v[1]), ::testing::StartsWith("> Kitchen"));
  EXPECT_THAT(stripEscapes(v[1]), ::testing::EndsWith("subscribed"));
  EXPECT_THAT(stripEscapes(v[9]), HasSubstr("Start a thread in Kitchen."));
  // "subscribed" has 10 letters, so starting at formMaxW - 10 it ends exactly at the form's width,
  // although the window is 200 wide.
  EXPECT_EQ(stripEscapes(p->view(drawCtx(m), 200, 10)[1]).find("subscribed"), size_t(formMaxW) - 10)
      << "on a wide window the tag stays as near its name as the form is wide";

  // When space runs out the rows go first: two lines hold the input and the destination, and a
  // single line is left blank.
  lines two = p->view(drawCtx(m), 60, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_THAT(stripEscapes(two[0]), HasSubstr("Post in:"));
  EXPECT_THAT(stripEscapes(two[1]), HasSubstr("Start a thread in"));
  lines one = p->view(drawCtx(m), 60, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(stripEscapes(one[0]).find_first_not_of(' '), std::string::npos);
}

// A load that fails while the picker waits for it ends the wait: the picker says so, as the
// status line does, and a later load fills it.
TEST(DistrictPicker, FailedLoadShowsInThePicker) {
  rig r(Deps{}, std::make_shared<client::testkit::FakeAPI>());
  Model& m = r.m();
  m.districts.clear();
  openDistrictPicker(m);
  // The text of this error must not reach the user: both the status line and the picker say
  // "something went wrong" instead.
  r.run->send(districtsMsg{.err = errors::New("no route to the board"), .fresh = true});
  lines v = r.m().overlay->view(drawCtx(m), 70, 6);
  EXPECT_EQ(m.status.text, "Could not load the districts: something went wrong.");
  // Compared without stripEscapes, so the error colour and the padding to 70 cells count as well
  // as the words.
  EXPECT_EQ(v[1], textLine(70, "Could not load the districts: something went wrong.", modelTheme(m).Error));

  // No error is set, and the picker is not reopened: the one already in the overlay must pick up
  // the new districts.
  districtsMsg loaded{.fresh = true};
  loaded.e.Value = {client::District{.Slug = "garden", .Title = "Garden"}};
  r.run->send(loaded);
  EXPECT_THAT(stripEscapes(r.m().overlay->view(drawCtx(m), 70, 6)[1]), HasSubstr("Garden"));
}

TEST(DistrictPicker, ClickPicksTheRowAndHoverCoversIt) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  auto p = opened(m);
  p->view(drawCtx(m), 60, 10);
  EXPECT_FALSE(p->hoverArea(m, 3, 0, 60, 10)) << "the input line";
  EXPECT_FALSE(p->hoverArea(m, 3, 4, 60, 10)) << "below the three rows";
  EXPECT_EQ(p->hoverArea(m, 3, 2, 60, 10), (hoverArea{.y0 = 2, .y1 = 3, .x0 = 0, .x1 = 60}));
  p->click(m, 5, 2, 60, 10);
  EXPECT_EQ(m.lastNuv, "garden");
  EXPECT_NE(std::dynamic_pointer_cast<composer>(m.overlay.share()), nullptr);
}

// The command is checked but not run: it must be there when no districts are loaded, and empty
// once they are, with asked false on the new picker.
TEST(DistrictPicker, OpeningAsksForTheDistrictsOnlyWhenNoneAreLoaded) {
  rig r(Deps{}, std::make_shared<client::testkit::FakeAPI>());
  Model& m = r.m();
  m.districts.clear();
  term::Cmd c = openDistrictPicker(m);
  auto p = std::dynamic_pointer_cast<districtPicker>(m.overlay.share());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->asked);
  EXPECT_TRUE(static_cast<bool>(c));
  seedAreas(m);
  EXPECT_FALSE(static_cast<bool>(openDistrictPicker(m)));
  EXPECT_FALSE(std::dynamic_pointer_cast<districtPicker>(m.overlay.share())->asked);
}

}  // namespace
}  // namespace nuvrel::tui::testing
