// The new-thread form's destination fields: tags, nuvrel and subnuvrel pickers, the field order
// as data arrives, and when a thread is a listing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/draw/form.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/listing.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui/writing/pickers.hpp"
#include "tui/writing/send.hpp"
#include "tui_thread/thread_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A new-thread form on the garden's list, with the vocabulary in.
std::shared_ptr<composer> gardenForm(Model& m, std::string nuvrel = {}, std::string subnuvrel = {}) {
  // The subnuvrel alone decides the kind of list the form starts from. With a nuvrel and no
  // subnuvrel the form has a preset nuvrel, and with both it has two presets.
  auto l = subnuvrel.empty() ? newNuvrelThreadList(m, "garden", "Garden", nuvrel)
                             : newSubnuvrelThreadList(m, "garden", "Garden", nuvrel, subnuvrel);
  if (nuvrel.empty()) l->nuvrel.clear();
  // Six tags, one more than a thread may carry, so a test can run into the limit. Setting
  // vocabLoaded as well makes the form treat the tags as arrived.
  l->vocab = {"roses", "soil", "tools", "seeds", "pests", "water"};
  l->vocabLoaded = true;
  return newThreadComposer(m, l);
}

// With the general choice "" in front, the picker offers "", veg, market in this order. Only
// market is a marketplace.
std::vector<nuvrelRow> gardenNuvrels() {
  return {{.Slug = "veg", .Title = "Vegetables"}, {.Slug = "market", .Title = "Market", .Market = true}};
}

// The keys in the order offered. The empty key stands for the choice of none, such as the general
// nuvrel.
std::vector<std::string> keysOf(const std::vector<nuvrelChoice>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c.key);
  return out;
}

TEST(TagChooser, LimitOrderAndEmptyStates) {
  rig r;
  Model& m = r.m();
  auto c = gardenForm(m);
  c->focusField(fieldTags);
  // Space toggles the tag under the cursor and l moves one to the right. The first five presses of
  // space take roses to pests, and the sixth, on water, is refused with the error text.
  for (const char* k : {"space", "l", "space", "l", "space", "l", "space", "l", "space", "l", "space"}) tagKey(*c, m, k);
  EXPECT_EQ(c->chosen.size(), 5u);
  EXPECT_EQ(c->errText, "Choose at most 5 tags.");
  EXPECT_FALSE(c->chosen.contains("water"));
  // One step back from water is pests. Dropping it leaves four chosen, so water now fits, and
  // enter chooses just as space does.
  tagKey(*c, m, "h");
  tagKey(*c, m, "space");  // drops "pests"
  tagKey(*c, m, "l");
  tagKey(*c, m, "enter");
  EXPECT_TRUE(c->chosen.contains("water"));

  auto d = gardenForm(m);
  // Two steps right choose tools first, then home goes back to roses. The result is still roses
  // before tools, both in the form and in what is sent.
  for (const char* k : {"l", "l", "space", "home", "space"}) tagKey(*d, m, k);
  EXPECT_THAT(d->chosenTags(), ElementsAre("roses", "tools")) << "vocabulary order, not the order chosen";
  EXPECT_THAT(sendOf(m, *d).tags, ElementsAre("roses", "tools"));

  // With no vocabulary there is nothing under the cursor, and a press of space must do no harm. An
  // empty vocabulary reads as "no tags" only while vocabLoaded is set; without it the same empty
  // list reads as still loading.
  d->vocab.clear();
  tagKey(*d, m, "space");
  EXPECT_THAT(stripEscapes(tagLines(*d, m, 40, false).at(0)), ::testing::StartsWith("  This district has no tags."));
  EXPECT_THAT(tuikit::Words(tagLines(*d, m, 12, false)), HasSubstr("This district has no tags."))
      << "a narrow form wraps the sentence whole";
  d->vocabLoaded = false;
  EXPECT_THAT(stripEscapes(tagLines(*d, m, 40, false).at(0)), ::testing::StartsWith("  Loading…"));
}

TEST(ComposerNuvrelPicker, HAndLChooseAtOnceWithoutWrapping) {
  rig r;
  Model& m = r.m();
  loadNuvrels(m, "garden", gardenNuvrels());
  auto c = gardenForm(m);
  c->focusField(fieldNuvrel);
  // The form starts on general, the first choice, so h has nowhere to go.
  nuvrelKey(*c, m, "h");
  EXPECT_EQ(c->nuvrel, "");
  EXPECT_EQ(nuvrelName(*c, m), "general");
  // Two steps reach market, the last choice. The third press stays there; wrapping round would
  // give general again.
  nuvrelKey(*c, m, "l");
  nuvrelKey(*c, m, "l");
  nuvrelKey(*c, m, "l");
  EXPECT_EQ(c->nuvrel, "market");
  EXPECT_EQ(nuvrelName(*c, m), "Market");
}

TEST(ComposerNuvrelPicker, TheSameNuvrelKeepsTheSubnuvrelAnotherDropsIt) {
  rig r;
  Model& m = r.m();
  loadNuvrels(m, "garden", gardenNuvrels());
  auto c = gardenForm(m, "veg", "beds");
  c->subFilter = "be";
  // Setting the nuvrel it already has gives back no command to run and leaves the subnuvrel alone.
  EXPECT_FALSE(static_cast<bool>(setNuvrel(*c, m, "veg")));
  EXPECT_EQ(c->subnuvrel, "beds");
  // A subnuvrel belongs to one nuvrel, so a real change must clear both the choice and the filter
  // typed for it; otherwise the thread could be sent with a pair that does not exist.
  setNuvrel(*c, m, "market");
  EXPECT_EQ(c->subnuvrel, "");
  EXPECT_EQ(c->subFilter, "");
}

TEST(ComposerNuvrelPicker, APresetNuvrelIsItsOwnChoiceUntilTheNuvrelsLoad) {
  rig r;
  Model& m = r.m();
  // No nuvrels are loaded here, so the preset has no title yet and is named by its slug.
  auto c = gardenForm(m, "herbs");
  EXPECT_THAT(keysOf(nuvrelOpts(*c, m)), ElementsAre("", "herbs"));
  EXPECT_EQ(nuvrelName(*c, m), "herbs");
  nuvrelKey(*c, m, "l");
  EXPECT_EQ(c->nuvrel, "herbs") << "l on the last choice stays";
  EXPECT_EQ(sendOf(m, *c).nuvrel, "herbs");
  // Loaded rows that lack the preset do not push it out: it moves behind them as the last choice.
  loadNuvrels(m, "garden", gardenNuvrels());
  EXPECT_THAT(keysOf(nuvrelOpts(*c, m)), ElementsAre("", "veg", "market", "herbs"));
}

TEST(SubnuvrelPicker, FilterTakesLowerCaseLettersDigitsAndDashesUpTo32) {
  rig r;
  Model& m = r.m();
  loadNuvrels(m, "garden", gardenNuvrels());
  loadTree(m, "garden", "veg", {sub("raised-beds", "Raised beds", "garden", "veg")});
  auto c = gardenForm(m, "veg");
  c->syncOrder(m);
  c->focusField(fieldSubnuvrel);
  subKey(*c, m, press("j"));
  EXPECT_NE(c->cur(), fieldSubnuvrel) << "j on the closed field moves on";
  c->focusField(fieldSubnuvrel);
  subKey(*c, m, press("enter"));
  ASSERT_TRUE(c->subPicking);
  // While the list is open, j is a letter for the filter and no longer a move. Q is taken as q,
  // while the underscore and the space leave no mark, which gives "qj7-".
  for (const char* k : {"Q", "_", "space", "j", "7", "-"}) subKey(*c, m, press(k));
  EXPECT_EQ(c->subFilter, "qj7-");
  // The filter is set to its full length directly, so the next letter has to be dropped.
  c->subFilter = std::string(32, 'a');
  subKey(*c, m, press("b"));
  EXPECT_EQ(c->subFilter.size(), 32u);
}

TEST(SubnuvrelPicker, APresetOutsideTheTreeIsOfferedLastWhileTheFilterIsEmpty) {
  rig r;
  Model& m = r.m();
  loadTree(m, "garden", "veg", {sub("raised-beds", "Raised beds", "garden", "veg")});
  auto c = gardenForm(m, "veg", "far-away");
  EXPECT_THAT(keysOf(subOpts(*c, m)), ElementsAre("", "raised-beds", "far-away"));
  EXPECT_EQ(subnuvrelName(*c), "s/far-away");
  // The filter "rai" matches raised-beds. The preset is hidden as soon as anything is typed, but
  // the empty choice stays first even when nothing matches, so the member can always pick none.
  c->subFilter = "rai";
  EXPECT_THAT(keysOf(subOpts(*c, m)), ElementsAre("", "raised-beds"));
  c->subFilter = "zzz";
  EXPECT_THAT(keysOf(subOpts(*c, m)), ElementsAre(""));
  c->subFilter.clear();
  // On the closed field backspace clears the chosen subnuvrel; there is no filter text left for it
  // to shorten.
  c->subPicking = false;
  c->focusField(fieldSubnuvrel);
  subKey(*c, m, press("backspace"));
  EXPECT_EQ(c->subnuvrel, "");
}

// Each counter stands beside its label, within the form's width, however wide the window.
TEST(NewThreadForm, TheCountersStandBesideTheirLabels) {
  rig r;
  auto c = gardenForm(r.m());
  for (int w : {80, 100, 120, 200}) {
    const auto ls = tuikit::PlainLines(c->view(drawCtx(r.m()), w, 30));
    // The anchors make the check strict: two spaces after the label, then the counter, then the
    // end of the line. A counter pushed to the right edge would fail.
    for (const char* want : {"^> Title  [0-9]+ left$", "^  Tags  0 of [0-9]+ chosen$", "^  Body  [0-9]+ left$"}) {
      EXPECT_THAT(ls, Contains(ContainsRegex(want))) << w;
    }
    for (const auto& l : ls) EXPECT_LE(widthOf(l), formWidth(w)) << w << " " << l;
  }
}

TEST(Pickers, OpenListsShowTwoToSixChoicesByHeight) {
  rig r;
  Model& m = r.m();
  std::vector<nuvrelRow> many;
  std::vector<subnuvrelRow> subs;
  // Nine of each, so that the height and the cap of six set the count, never a shortage of rows.
  for (int i = 0; i < 9; ++i) {
    many.push_back({.Slug = "n" + std::to_string(i), .Title = "N" + std::to_string(i)});
    subs.push_back(sub("s" + std::to_string(i), "S", "garden", "n0"));
  }
  loadNuvrels(m, "garden", many);
  loadTree(m, "garden", "n0", subs);
  auto c = gardenForm(m, "n0");
  c->picking = true;
  c->subPicking = true;
  // Each entry is the height, then the nuvrel choices and the subnuvrel choices shown. At height
  // 20 both pickers come to 7 lines, 1 + 6 and 2 + 5; one row more lets the subnuvrels reach six
  // as well.
  for (auto [h, nuv, sub] : std::initializer_list<std::tuple<int, size_t, size_t>>{
           {10, 2, 2}, {16, 2, 2}, {20, 6, 5}, {21, 6, 6}, {22, 6, 6}, {40, 6, 6}}) {
    EXPECT_EQ(nuvrelLines(*c, drawCtx(m), 60, h).size(), 1 + nuv) << "height " << h;
    EXPECT_EQ(subnuvrelLines(*c, drawCtx(m), 60, h).size(), 2 + sub) << "height " << h;
  }
}

TEST(FieldOrder, FieldsComeAndGoAsDataArrivesAndTheFocusStays) {
  rig r;
  Model& m = r.m();
  m.districts = {district("garden", "outdoors", "Garden", "open")};
  auto c = gardenForm(m);
  EXPECT_THAT(c->order, ElementsAre(fieldTitle, fieldTags, fieldBody, fieldPost));
  c->focusField(fieldTags);
  // Arriving data does not change the order by itself; syncOrder has to run. The nuvrel field goes
  // in before the tags, which moves them from position 1 to 2, so the focus must follow the field
  // and not its number.
  loadNuvrels(m, "garden", gardenNuvrels());
  c->syncOrder(m);
  EXPECT_THAT(c->order, ElementsAre(fieldTitle, fieldNuvrel, fieldTags, fieldBody, fieldPost));
  EXPECT_EQ(c->cur(), fieldTags);

  loadTree(m, "garden", "veg", {sub("raised-beds", "Raised beds", "garden", "veg")});
  setNuvrel(*c, m, "veg");
  c->syncOrder(m);
  EXPECT_TRUE(c->hasField(fieldSubnuvrel));
  c->focusField(fieldSubnuvrel);
  c->subPicking = true;
  // A tree that is loaded but empty has nothing to pick, so the subnuvrel field goes. Its open
  // list must close with it, or keys would still go to a field that is no longer there.
  loadTree(m, "garden", "market", {});
  setNuvrel(*c, m, "market");
  c->syncOrder(m);
  EXPECT_FALSE(c->hasField(fieldSubnuvrel));
  EXPECT_FALSE(c->subPicking);
  EXPECT_EQ(c->cur(), fieldTitle) << "the focused field left: back to the title";
  EXPECT_TRUE(c->hasField(fieldPrice)) << "a marketplace nuvrel makes it a listing";
}

TEST(Listing, ByTheNuvrelElseByAKnownSubnuvrel) {
  rig r;
  Model& m = r.m();
  loadNuvrels(m, "garden", gardenNuvrels());
  loadTree(m, "garden", "veg", {sub("stalls", "Stalls", "garden", "veg", true)});
  struct tc {
    const char* nuvrel;
    const char* subnuvrel;
    bool want;
  };
  // The nuvrel's own market flag is enough for market. In veg, which is none, the flag of the
  // subnuvrel's row decides: stalls has it, while a slug absent from the tree has no row and
  // counts as no listing.
  for (const tc& t : {tc{"", "", false}, tc{"market", "", true}, tc{"veg", "", false}, tc{"veg", "stalls", true},
                      tc{"veg", "unknown", false}}) {
    auto c = gardenForm(m, t.nuvrel, t.subnuvrel);
    EXPECT_EQ(listingNuvrel(*c, m), t.want) << t.nuvrel << "/" << t.subnuvrel;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
