// The subscription store: what covers a thread, which answers are kept, and the coalesced reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/subs.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// Answers the member's subscriptions from `now`, or fails while `down`.
struct subsBoard : tuikit::FakeAPI {
  client::Subscriptions now{};
  bool down = false;
  Result<client::Subscriptions> MySubscriptions(const Context&) override {
    // Noted before the check of `down`, so a failed call counts as well.
    note("MySubscriptions");
    if (down) return std::unexpected(tuikit::Unreachable("MySubscriptions"));
    return now;
  }
};

// Connects a cache layer to the board for subscriptions alone; the other social calls answer
// NotServed, so they can't add anything to the store.
struct subsCacheAPI : testing::layerOver, cache::SocialAPI {
  // The base gets its copy before the pointer is moved into `board`, since bases are initialized
  // first.
  explicit subsCacheAPI(std::shared_ptr<subsBoard> b) : layerOver(b), board(std::move(b)) {}
  std::shared_ptr<subsBoard> board;
  Result<client::ThreadPage> Discover(const Context&, const client::DiscoverOpts&) override {
    return std::unexpected(tuikit::NotServed("Discover"));
  }
  Result<client::ActivityPage> FollowActivity(const Context&, std::string_view, int64_t) override {
    return std::unexpected(tuikit::NotServed("FollowActivity"));
  }
  Result<std::vector<client::Followed>> Following(const Context&) override {
    return std::unexpected(tuikit::NotServed("Following"));
  }
  Result<client::Subscriptions> MySubscriptions(const Context& c) override { return board->MySubscriptions(c); }
};

client::Subscriptions oneDistrict(const std::string& slug) {
  client::Subscriptions s;
  s.Districts.push_back({.Slug = slug, .Zone = "z", .Title = "T " + slug});
  return s;
}

// Builds the message a load ends with. `fresh` tells the service's answer from a saved copy. A
// failed one still carries the value, so a test can show that onSubs ignores it.
subsMsg answer(const client::Subscriptions& s, bool fresh, bool failed = false, bool offline = false) {
  subsMsg msg{.e = {.Value = s, .Offline = offline}, .fresh = fresh};
  if (failed) msg.err = tuikit::Unreachable("MySubscriptions");
  return msg;
}

// Gives an empty list when there is no store yet, and otherwise keeps the store's order, which
// NoteSubscribed checks.
std::vector<std::string> districtSlugs(const Model& m) {
  std::vector<std::string> out;
  if (m.subs) {
    for (const auto& d : m.subs->districts) out.push_back(d.Slug);
  }
  return out;
}

// Once an answer is loaded, only the store decides, and the directory serves just to find a
// district's zone. Before that, the Subscribed flags of the directory rows are used instead.
TEST(SubscriptionStore, CoversThreadIn) {
  // The directory: d1 in zone z1, d2 in the subscribed zone z2, d3 marked subscribed itself.
  auto directory = [](Model& m) {
    // The flag on z2 and the subscription to z2 below agree, so d2 is covered in both states, by a
    // different way each time. The flag on d3 has no subscription behind it, so d3 is covered only
    // while nothing is loaded.
    m.zones = {{.Slug = "z1"}, {.Slug = "z2", .Subscribed = true}};
    m.districts = {{.Slug = "d1", .Zone = "z1"}, {.Slug = "d2", .Zone = "z2"}, {.Slug = "d3", .Zone = "z1", .Subscribed = true}};
  };
  client::Subscriptions s;
  s.Zones.push_back({.Slug = "z2"});
  s.Districts.push_back({.Slug = "d1"});
  // Nuvrels are matched by district and slug together: "n" in d4 is covered, "n" in d2x is not.
  s.Nuvrels.push_back({.District = "d4", .Slug = "n"});
  s.Subnuvrels.push_back({.Slug = "sub", .District = "d5", .Nuvrel = "m"});
  struct row {
    const char* what;
    bool loaded;
    std::string district, nuvrel, subnuvrel;
    bool covered;
  };
  const std::vector<row> rows = {
      {"empty district, subscribed subnuvrel", true, "", "m", "sub", false},
      {"subscribed subnuvrel", true, "d5", "m", "sub", true},
      {"subscribed district", true, "d1", "", "", true},
      {"nuvrel pair", true, "d4", "n", "", true},
      {"same nuvrel slug, other district", true, "d2x", "n", "", false},
      {"zone through the district row", true, "d2", "", "", true},
      {"district row's own flag no longer counts", true, "d3", "", "", false},
      {"district not in the directory", true, "d9", "", "", false},
      {"unloaded: district row flag", false, "d3", "", "", true},
      {"unloaded: zone row flag", false, "d2", "", "", true},
      {"unloaded: subscriptions count for nothing", false, "d5", "m", "sub", false},
      {"unloaded: unknown district", false, "d9", "", "", false},
  };
  for (const auto& r : rows) {
    rig g;
    directory(g.m());
    // Cases that aren't loaded leave out the answer entirely, so `s` must have no effect on them.
    if (r.loaded) onSubs(g.m(), answer(s, true));
    EXPECT_EQ(coversThreadIn(g.m(), r.district, r.nuvrel, r.subnuvrel), r.covered) << r.what;
  }
}

// The saved copy and the fresh answer can arrive in either order; fresh data wins in both, and a
// failure never removes what is there.
TEST(SubscriptionStore, AnswersInEitherOrder) {
  {
    rig g;
    onSubs(g.m(), answer(oneDistrict("fresh"), true));
    onSubs(g.m(), answer(oneDistrict("cached"), false));
    EXPECT_EQ(districtSlugs(g.m()), std::vector<std::string>{"fresh"}) << "a late saved copy is ignored";
  }
  {
    rig g;
    onSubs(g.m(), answer(oneDistrict("cached"), false));
    // Carries an empty value along with the error; installing it would wipe the saved list.
    onSubs(g.m(), answer({}, true, true));
    EXPECT_EQ(districtSlugs(g.m()), std::vector<std::string>{"cached"}) << "a failed load keeps the saved copy";
    // Fresh as a message, but its entry is marked Offline: the rows are still taken over, and the
    // model notes that it is offline until the next answer without that mark.
    onSubs(g.m(), answer(oneDistrict("fresh"), true, false, true));
    EXPECT_EQ(districtSlugs(g.m()), std::vector<std::string>{"fresh"});
    EXPECT_TRUE(g.m().offline) << "a fresh answer served from the cache means offline";
    onSubs(g.m(), answer(oneDistrict("fresh"), true));
    EXPECT_FALSE(g.m().offline);
  }
  {
    rig g;
    onSubs(g.m(), answer(oneDistrict("x"), false, true));
    // Passes both without a store and with one that isn't loaded; the test doesn't fix which of
    // the two a failure leaves.
    EXPECT_FALSE(g.m().subs && g.m().subs->loaded) << "a failure loads nothing";
  }
}

// Titles and slugs are made fit for a terminal line. A title can be replaced by the slug, but an
// entry with an unusable slug is left out, since the slug is what identifies it.
TEST(SubscriptionStore, InstallCleansTitlesAndSkipsBadSlugs) {
  client::Subscriptions s;
  // A title of blanks counts as empty, so the tag made from the slug takes its place.
  s.Zones.push_back({.Slug = "big-zone", .Title = "  "});
  // A line break in a title would split a row in two; it becomes a blank.
  s.Nuvrels.push_back({.District = "d", .DistrictTitle = "Dist\nrict", .Slug = "n", .Title = "N"});
  // Starts with the escape character, so this entry is dropped and only "ok" is left of the two.
  s.Subnuvrels.push_back({.Slug = "\x1b[", .Title = "bad"});
  s.Subnuvrels.push_back({.Slug = "ok", .Title = ""});
  subState st;
  // Works on a bare subState, without a model or messages.
  st.install(s);
  EXPECT_TRUE(st.loaded);
  EXPECT_EQ(st.zones.at(0).Title, cleanTag("big-zone"));
  EXPECT_EQ(st.nuvrels.at(0).DistrictTitle, "Dist rict");
  ASSERT_EQ(st.subnuvrels.size(), 1u);
  EXPECT_EQ(st.subnuvrels[0].Title, "ok");
}

TEST(SubscriptionStore, NoteSubscribed) {
  rig g;
  Model& m = g.m();
  m.zones = {{.Slug = "z", .Title = "Zed"}};
  m.districts = {{.Slug = "a", .Zone = "z", .Title = "Alpha"}, {.Slug = "b", .Zone = "z", .Title = "Beta"}};
  // There is no list to change yet, and marking the store as loaded here would make this single
  // entry look like the whole list.
  noteSubscribed(m, false, "a", "", true);
  EXPECT_FALSE(m.subs && m.subs->loaded) << "nothing changes before the first answer";
  // An empty answer is enough to load the store; from here on changes are noted.
  onSubs(m, answer({}, true));
  noteSubscribed(m, false, "a", "", true);
  noteSubscribed(m, false, "b", "", true);
  // The order goes from a, b to b, a: the old entry is removed and the new one added at the end,
  // so there is no duplicate.
  noteSubscribed(m, false, "a", "", true);
  EXPECT_EQ(districtSlugs(m), (std::vector<std::string>{"b", "a"})) << "a repeat moves the entry last";
  // The call passes only the slug; title and zone come from the district's row in the directory.
  EXPECT_EQ(m.subs->districts.back().Title, "Alpha");
  EXPECT_EQ(m.subs->districts.back().Zone, "z");
  // Removing an unknown slug changes nothing.
  noteSubscribed(m, false, "nope", "", false);
  EXPECT_EQ(districtSlugs(m), (std::vector<std::string>{"b", "a"}));
  noteSubscribed(m, true, "z", "", true);
  EXPECT_TRUE(m.subs->hasZone("z"));
  EXPECT_EQ(m.subs->zones.at(0).Title, "Zed");
  noteSubscribed(m, true, "a", "n1", true);  // a nuvrel: the zone flag is ignored
  EXPECT_TRUE(m.subs->hasNuvrel("a", "n1"));
  EXPECT_FALSE(m.subs->hasZone("a"));
  EXPECT_EQ(m.subs->nuvrels.at(0).DistrictTitle, "Alpha");
  noteSubscribed(m, false, "a", "n1", false);
  EXPECT_FALSE(m.subs->hasNuvrel("a", "n1"));
}

// However many reloads are asked for while one is under way, they add up to a single further call.
TEST(SubscriptionStore, ReloadsCoalesce) {
  auto board = std::make_shared<subsBoard>();
  board->now = oneDistrict("d");
  Deps d;
  d.Layer = std::make_shared<cache::Layer>(nullptr, std::make_shared<subsCacheAPI>(board));
  rig g(std::move(d), board);
  auto calls = [&] { return std::ranges::count(board->calls(), std::string("MySubscriptions")); };
  // The start-up load must be done before the count is taken, or it would be included.
  g.run->settle();
  long before = calls();
  // Held back and not run: the store counts this load as in flight from the moment the command is
  // made.
  term::Cmd first = refreshSubs(g.m());
  ASSERT_TRUE(first);
  for (int i = 0; i < 10; ++i) g.run->run(refreshSubs(g.m()));
  EXPECT_EQ(calls(), before) << "asks while one is in flight wait";
  g.run->run(std::move(first));
  g.run->settle();
  // Running the held command makes one call, and its answer starts one more on behalf of all ten
  // that waited. That one is needed, as the first may have read the data before the last change.
  EXPECT_EQ(calls(), before + 2) << "the one in flight and exactly one more";
  EXPECT_EQ(districtSlugs(g.m()), std::vector<std::string>{"d"});
}

}  // namespace
}  // namespace nuvrel::tui
