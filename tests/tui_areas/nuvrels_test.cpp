// Each district's nuvrels as loaded, the lookups on them, and the subscription toggle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "cache/store.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/home/home_panes.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Row order is kept, so callers can compare the result with an exact list. The titles are those of
// the filed rows, after any fallback for an empty title has been applied.
std::vector<std::string> titles(Model& m, const std::string& district) {
  std::vector<std::string> out;
  for (const nuvrelRow& r : zst(m, district).rows) out.push_back(r.Title);
  return out;
}

// The message is addressed to "kitchen" whatever slug the record inside carries; the case with
// another slug depends on that difference. An error is passed together with an empty record.
nuvrelsMsg fresh(client::District d, Error err = {}, bool quiet = false) {
  return {.district = "kitchen", .nuv = std::move(d), .err = std::move(err), .quiet = quiet};
}
nuvrelsMsg saved(client::District d) { return {.district = "kitchen", .nuv = std::move(d), .cached = true}; }

// Each case sends its messages in order to a model of its own and then checks rows, flags and
// status line together. A fresh answer wins over a saved copy even when the saved one arrives
// later, and a failed fresh answer leaves the rows of an earlier saved copy standing while it
// raises the failed flag.
TEST(NuvrelStore, AnswersFoldWhateverOrderTheyArriveIn) {
  const client::District now = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  const client::District old = districtRecord("kitchen", {nuv("stove", "Stove")});
  struct Case {
    std::string name;
    std::vector<nuvrelsMsg> msgs;
    std::vector<std::string> rows;
    bool loaded, loading, failed, modelOffline;
    std::string status;
  };
  // In the unreachable case loading is expected to be still true at the end: neither the
  // unreachable answer nor the saved copy counts as the fresh answer being waited for. Stove
  // shows, loaded is true, and failed stays false because being offline is kept apart from a
  // refused read.
  const std::vector<Case> cases = {
      {"saved copy after the fresh one", {fresh(now), saved(old)}, {"Pantry"}, true, false, false, false, ""},
      {"fresh failing after the saved copy",
       {saved(old), fresh({}, client::testkit::NotServed("District"))},
       {"Stove"},
       true,
       false,
       true,
       false,
       "Could not load the nuvrels"},
      {"fresh failing quietly", {fresh({}, client::testkit::NotServed("District"), true)}, {}, false, false, true,
       false, ""},
      {"unreachable, then the saved copy",
       {fresh({}, client::testkit::Unreachable("District")), saved(old)},
       {"Stove"},
       true,
       true,
       false,
       true,
       ""},
      {"a record carrying another slug", {fresh(districtRecord("elsewhere", {nuv("pantry", "Pantry")}))},
       {"Pantry"}, true, false, false, false, ""},
  };
  for (const Case& c : cases) {
    areaRig r;
    Model& m = r.m();
    // No command is run here, so the wait is set by hand. Without it, a loading flag found false
    // at the end would not show that an answer had cleared it.
    zst(m, "kitchen").loading = true;
    for (const nuvrelsMsg& msg : c.msgs) r.send(msg);
    const nuvrelState& st = zst(m, "kitchen");
    EXPECT_EQ(titles(m, "kitchen"), c.rows) << c.name;
    EXPECT_EQ(st.loaded, c.loaded) << c.name;
    EXPECT_EQ(st.loading, c.loading) << c.name;
    EXPECT_EQ(st.failed, c.failed) << c.name;
    EXPECT_EQ(m.offline, c.modelOffline) << c.name;
    // An empty expectation needs its own branch, because HasSubstr of an empty string matches any
    // text and would let an unwanted status pass.
    if (c.status.empty()) { EXPECT_EQ(m.status.kind, statusNone) << c.name << ": " << m.status.text; }
    else { EXPECT_THAT(m.status.text, HasSubstr(c.status)) << c.name; }
    // State is keyed by the district the message names, not by the slug in the record, so a
    // mismatched record must not open a second entry.
    EXPECT_FALSE(m.areas->nuvrels.contains("elsewhere")) << c.name;
  }
}

// Two flags are told apart here. The one in the district's state says that its own read failed for
// lack of a connection; the one on the model speaks for the whole interface. An unreachable answer
// sets both, and an answer with a record clears the first but not necessarily the second.
TEST(NuvrelStore, AnUnreachableBoardMarksTheStateOfflineAndAServedCopyShows) {
  areaRig r;
  Model& m = r.m();
  r.send(fresh({}, client::testkit::Unreachable("District")));
  EXPECT_TRUE(zst(m, "kitchen").offline);
  EXPECT_TRUE(m.offline);
  EXPECT_EQ(m.status.kind, statusNone) << "offline is said by the screens, not the status line";
  nuvrelsMsg served = fresh(districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  // The message now has both a record and the offline mark: there are rows to show, yet they did
  // not come from a live connection.
  served.offline = true;
  r.send(served);
  EXPECT_TRUE(zst(m, "kitchen").loaded);
  EXPECT_FALSE(zst(m, "kitchen").offline);
  EXPECT_TRUE(m.offline) << "the layer's saved copy keeps the interface offline";
}

// Unlike nuvrelsMsg, a vocabMsg is filed by the slug of its record. With an empty slug nothing is
// filed, neither under the empty key nor under the district the message names.
TEST(NuvrelStore, AVocabularyDetailFilesUnderItsOwnSlugAndOneWithoutASlugChangesNothing) {
  areaRig r;
  Model& m = r.m();
  r.send(vocabMsg{.district = "kitchen", .d = districtRecord("", {nuv("pantry", "Pantry")})});
  // The areas state may not exist yet, since nothing before this line has had to create it, so the
  // pointer is tested before it is used.
  EXPECT_FALSE(m.areas && m.areas->nuvrels.contains(""));
  EXPECT_EQ(nuvrelsKnown(m, "kitchen"), nullptr);
  r.send(vocabMsg{.district = "kitchen", .d = districtRecord("kitchen", {nuv("pantry", "Pantry")}, "Mira")});
  EXPECT_THAT(titles(m, "kitchen"), ElementsAre("Pantry"));
  EXPECT_EQ(zst(m, "kitchen").steward, "Mira");
}

// The exact match on the calls makes a second read of the district fail the test, not only a
// missing one.
TEST(NuvrelStore, LoadingAsksTheDistrictOnceAndFilesTheAnswer) {
  areaRig r;
  Model& m = r.m();
  r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry"), nuv("stove", "")});
  r.run(cmdNuvrelsCached(m, "kitchen", false));
  EXPECT_THAT(r.board->calls(), ElementsAre("District kitchen"));
  EXPECT_THAT(titles(m, "kitchen"), ElementsAre("Pantry", "stove")) << "an empty title shows the slug";
}

// The store holds Stove and the board holds Pantry, so the title on screen tells which source won.
// One command yields two answers, the saved copy first and the board's after it, and the second
// replaces the first and ends the loading.
TEST(NuvrelStore, TheSavedCopyShowsFirstAndALayerWithoutDistrictReadsAsksTheServiceItself) {
  auto board = std::make_shared<areaBoard>();
  board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  auto store = cache::Cache::NewMemory(10);
  ASSERT_TRUE(store->PutDistrictDetail("kitchen", districtRecord("kitchen", {nuv("stove", "Stove")})));
  Deps d;
  d.Layer = std::make_shared<cache::Layer>(store, std::make_shared<layerOver>(board));
  rig r(std::move(d), board);
  r.run->run(cmdNuvrelsCached(r.m(), "kitchen", false));
  auto answers = r.run->producedOf<nuvrelsMsg>();
  // The size is asserted, not just expected, because the next lines index both answers.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].cached);
  EXPECT_FALSE(answers[1].err);
  EXPECT_THAT(titles(r.m(), "kitchen"), ElementsAre("Pantry"));
  EXPECT_FALSE(zst(r.m(), "kitchen").loading);
  EXPECT_THAT(board->calls(), ElementsAre("District kitchen"));
}

TEST(NuvrelRows, CountsBelowOneBecomeZeroAndAMissingActivityIsZero) {
  // A title of blanks alone counts as empty, so the row below falls back to the slug "pantry".
  client::Nuvrel n = nuv("pantry", "  ");
  n.SubnuvrelCount = -1;
  n.MaxSubnuvrels = 0;
  auto rows = rowNuvrels({n});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].SubCount, 0);
  EXPECT_EQ(rows[0].SubsMax, 0);
  EXPECT_EQ(rows[0].Last, 0);
  EXPECT_EQ(rows[0].Title, "pantry");
}

// The lookups lean towards open when they know nothing: a district not loaded and a nuvrel with no
// row both answer true, and only a loaded row can say closed.
TEST(NuvrelLookups, UnknownNuvrelsAreOpenAndStewardsAreKnownFromEitherList) {
  areaRig r;
  Model& m = r.m();
  EXPECT_TRUE(nuvrelSubsOpen(m, "kitchen", "pantry")) << "not loaded";
  // The steward is written in capitals here and in small letters further down. Both must match the
  // same member, so the comparison has to ignore case.
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}, "MIRA"));
  EXPECT_FALSE(nuvrelSubsOpen(m, "kitchen", "pantry"));
  EXPECT_TRUE(nuvrelSubsOpen(m, "kitchen", "cellar")) << "no such row";
  EXPECT_TRUE(canManageNuvrels(m, "kitchen")) << "steward named by the nuvrel state alone";
  EXPECT_FALSE(canManageNuvrels(m, "garden"));
  m.districts[0].Steward = "mira";
  EXPECT_TRUE(canManageNuvrels(m, "garden")) << "steward named by the district list";
  // The moderation state is optional and has to be created before a role can be set on it.
  m.mod.emplace();
  m.mod->role = "sysop";
  EXPECT_TRUE(canManageNuvrels(m, "lake")) << "staff anywhere";
  EXPECT_EQ(placeText(m, "kitchen", "pantry"), "Kitchen / Pantry");
  // A district that is not in the list is shown by its bare slug, and an empty nuvrel adds no
  // separator.
  EXPECT_EQ(placeText(m, "nowhere", ""), "nowhere");
}

// ---- subscriptions ----

struct subCase {
  std::string name;
  // Runs on a new model before the flag is first read, so whatever it subscribes belongs to the
  // starting state.
  std::function<void(Model&)> given;
  subTarget target;
  std::string notice;
  std::string call;
  bool flips = true;  // the target's own flag changes (a nuvrel of an unloaded district has none)
};

TEST(ToggleSub, EachLevelSendsItsRequestAndNamesWhatCoversIt) {
  // The inner lambda copies both flags, since it runs long after the outer call has returned. The
  // district's flag lives in the district list and the nuvrel's in the loaded row, so each can be
  // set without the other.
  auto kitchenLoaded = [](bool districtSubscribed, bool nuvrelSubscribed) {
    return [=](Model& m) {
      m.districts[1].Subscribed = districtSubscribed;
      noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry", nuvrelSubscribed)}));
    };
  };
  const subTarget pantry{.slug = "kitchen", .nuvrel = "pantry", .shown = "Kitchen / Pantry"};
  const std::vector<subCase> cases = {
      {"nuvrel of a subscribed district", kitchenLoaded(true, false), pantry,
       "Subscribed to Kitchen / Pantry. It is also covered by Kitchen.", "SubscribeNuvrel kitchen pantry"},
      {"off again, the district still covers it", kitchenLoaded(true, true), pantry,
       "Unsubscribed from Kitchen / Pantry. You still see it through Kitchen.", "UnsubscribeNuvrel kitchen pantry"},
      {"nuvrel covered by the zone alone", [](Model& m) { m.zones[1].Subscribed = true; }, pantry,
       "Subscribed to Kitchen / Pantry. It is also covered by Indoors.", "SubscribeNuvrel kitchen pantry", false},
      {"nuvrel of a district not loaded", [](Model&) {},
       {.slug = "lake", .nuvrel = "shore", .shown = "Lake / shore"}, "Subscribed to Lake / shore.",
       "SubscribeNuvrel lake shore", false},
      {"district of a subscribed zone", [](Model& m) { m.zones[0].Subscribed = true; },
       {.slug = "garden", .shown = "Garden"}, "Subscribed to Garden. It is also covered by Outdoors.",
       "SubscribeDistrict garden"},
      {"zone", [](Model&) {}, {.zone = true, .slug = "outdoors", .shown = "Outdoors"},
       "Subscribed to the whole zone Outdoors.", "SubscribeZone outdoors"},
      {"zone off, never covered", [](Model& m) { m.zones[1].Subscribed = true; },
       {.zone = true, .slug = "indoors", .shown = "Indoors"}, "Unsubscribed from the zone Indoors.",
       "UnsubscribeZone indoors"},
  };
  for (const subCase& c : cases) {
    areaRig r;
    Model& m = r.m();
    c.given(m);
    // Read before toggleSub is called, because that call already changes the flag, ahead of its
    // command being run.
    bool before = subscribed(m, c.target);
    r.run(toggleSub(m, c.target));
    EXPECT_EQ(m.status.text, c.notice) << c.name;
    EXPECT_EQ(m.status.kind, statusNotice) << c.name;
    EXPECT_THAT(r.board->calls(), Contains(c.call)) << c.name;
    // The comparison works out the expected flag: from false with flips true it is true, from true
    // with flips true it is false, and with flips false it equals the old value.
    EXPECT_EQ(subscribed(m, c.target), before != c.flips) << c.name << ": the change stays after success";
  }
}

TEST(ToggleSub, ARefusedRequestPutsTheFlagBackAndReloadsTheSubscriptions) {
  areaRig r;
  Model& m = r.m();
  r.board->refuse = true;
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  const subTarget pantry{.slug = "kitchen", .nuvrel = "pantry", .shown = "Kitchen / Pantry"};
  // The command is held back, so the row can be checked between the change on screen and the
  // board's reply.
  term::Cmd write = toggleSub(m, pantry);
  EXPECT_TRUE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed) << "shown at once";
  r.run(std::move(write));
  EXPECT_FALSE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed);
  EXPECT_THAT(m.status.text, HasSubstr("Could not subscribe"));
  // The order matters: the refused write comes first, then the reload that brings the
  // subscriptions back in line with the board.
  EXPECT_THAT(r.board->calls(), ElementsAre("SubscribeNuvrel kitchen pantry", "MySubscriptions"));
}

// The nuvrels asked for before the change answer while it is on its way, with the flag as it was.
TEST(ToggleSub, AnAcceptedChangeOutlastsAListThatAnsweredMeanwhile) {
  areaRig r;
  Model& m = r.m();
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  // Held back so that the list below can arrive between the change and its confirmation.
  term::Cmd write = toggleSub(m, {.slug = "kitchen", .nuvrel = "pantry", .shown = "Kitchen / Pantry"});
  m.Update(nuvrelsMsg{.district = "kitchen", .nuv = districtRecord("kitchen", {nuv("pantry", "Pantry")})});
  // Asserted because the test proves nothing unless the late list really did overwrite the flag.
  // The true value at the end can then only come from the accepted write setting it again.
  ASSERT_FALSE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed) << "the late answer took the row";
  r.run(std::move(write));
  EXPECT_TRUE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed);
}

TEST(ToggleSub, OfflineAndUnreachableTheGateRefusesAndNothingChanges) {
  areaRig r;
  Model& m = r.m();
  // The model must believe it is offline and the board must be out of reach as well; the refusal
  // is expected with both in place.
  m.offline = true;
  r.board->down = true;
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  r.run(toggleSub(m, {.slug = "kitchen", .nuvrel = "pantry", .shown = "Kitchen / Pantry"}));
  EXPECT_FALSE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed);
  EXPECT_EQ(m.status.text, "You are offline; changing subscriptions is not available.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
