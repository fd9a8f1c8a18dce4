// Subnuvrel trees, details, thread pages and subscriptions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/thread_msgs.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;

// Drives the subnuvrel part of the model through an areaRig, whose fake board records the calls
// made to it. Some tests send a finished page or detail as a message, others run the command that
// fetches it, and both then read the result back through the model's lookups. Trees, details, the
// subscription store and open screens each hold their own copy of a row, so several tests check
// that the copies agree. Every test builds its own rig, so no state passes between them. Comparing
// bare slugs checks membership and order in one assertion.
std::vector<std::string> slugs(const std::vector<subnuvrelRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.Slug);
  return out;
}

TEST(SubnuvrelsOf, SubscribedFirstAtMostSixAndTheTotal) {
  areaRig r;
  Model& m = r.m();
  client::SubnuvrelPage nine;
  // Rows 5 and 9 are the subscribed ones, so they move to the front in page order. Four places of
  // the six remain for s1 to s4, and s6 to s8 are left out while the total still counts all nine.
  for (int i = 1; i <= 9; ++i) nine.Subnuvrels.push_back(subRecord("s" + std::to_string(i), i == 5 || i == 9));
  r.send(subTreeMsg{.district = "kitchen", .nuvrel = "pantry", .page = nine});
  auto [rows, total] = subnuvrelsOf(m, "kitchen", "pantry");
  EXPECT_THAT(slugs(rows), ElementsAre("s5", "s9", "s1", "s2", "s3", "s4"));
  EXPECT_EQ(total, 9);

  client::SubnuvrelPage fifty;
  for (int i = 0; i < 50; ++i) fifty.Subnuvrels.push_back(subRecord("t" + std::to_string(i)));
  fifty.NextCursor = "more";
  r.send(subTreeMsg{.district = "kitchen", .nuvrel = "stove", .page = fifty});
  // The nuvrel's own count and the rows at hand can disagree, and the larger one wins: 73 against
  // 50 loaded rows gives 73, while a count of 12 gives 50, since fewer than the loaded rows cannot
  // be right.
  for (int64_t count : {73, 12}) {
    client::Nuvrel n = nuv("stove", "Stove");
    n.SubnuvrelCount = count;
    noteNuvrels(m, districtRecord("kitchen", {n}));
    EXPECT_EQ(subnuvrelsOf(m, "kitchen", "stove").second, std::max<int64_t>(count, 50)) << count;
  }
  EXPECT_EQ(subnuvrelsOf(m, "kitchen", "cellar").second, 0) << "no tree, no count";
}

TEST(SubRowKnown, DetailThenTreesThenSubscriptionsThenSearch) {
  struct Case {
    std::string name;
    bool detail, tree, store, found;
    std::string title;
  };
  // Each case drops the source that won the case before it, so the lookup has to fall through to
  // the next one. The title names the source, which shows where the row came from.
  const std::vector<Case> cases = {
      {"all four", true, true, true, true, "from the detail"},
      {"no detail", false, true, true, true, "from a tree"},
      {"subscriptions and search", false, false, true, true, "from the subscriptions"},
      {"search alone", false, false, false, true, "from the search"},
      {"nowhere", false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    areaRig r;
    Model& m = r.m();
    if (c.detail) {
      subInfo& s = subOf(m, "jam");
      s.loaded = true;
      s.d.Slug = "jam";
      s.d.Title = "from the detail";
    }
    subOf(m, "jam-unloaded");  // an entry that never loaded is not a hit
    if (c.tree) subTree(m, "kitchen", "pantry").rows = {{.Slug = "jam", .Title = "from a tree"}};
    if (c.store) {
      m.subs.emplace();
      m.subs->subnuvrels = {{.Slug = "jam", .Title = "from the subscriptions", .District = "kitchen"}};
    }
    // The cached search is filed under "ja", not under the slug, so the lookup has to go through
    // the rows of a cached search and cannot rely on its term.
    if (c.found) areasOf(m).find.cache = {{.term = "ja", .rows = {{.Slug = "jam", .Title = "from the search"}}}};
    auto row = subRowKnown(m, "jam");
    // An empty title in the table means no row is expected. EXPECT does not stop the test, so the
    // next line checks the row before reading it.
    EXPECT_EQ(row.has_value(), !c.title.empty()) << c.name;
    if (row) { EXPECT_EQ(row->Title, c.title) << c.name; }
  }
}

TEST(SubDetail, NotFoundLastAnswerWinsAndNoneIsNeverAsked) {
  areaRig r;
  Model& m = r.m();
  client::SubnuvrelDetail d;
  d.Slug = "jam";
  d.Title = "Jam";
  d.District = "kitchen";
  d.CanManage = true;
  r.board->details["jam"] = d;
  r.run(cmdSubDetail(m, "none"));
  // The board holds a detail for "jam" alone, so "ghost" comes back as not found. That is kept
  // apart from loaded, which stays false.
  r.run(cmdSubDetail(m, "ghost"));
  EXPECT_TRUE(subOf(m, "ghost").notFound);
  EXPECT_FALSE(subOf(m, "ghost").loaded);
  // Only the first command is run later on, which is why the call list at the end holds a single
  // request for jam. Building a command sends nothing by itself.
  term::Cmd first = cmdSubDetail(m, "jam");
  term::Cmd second = cmdSubDetail(m, "jam");
  EXPECT_TRUE(first && second) << "every call sends";
  r.run(std::move(first));
  EXPECT_TRUE(subManage(m, "jam"));
  // The failure is delivered as a message and not through the board, so it adds no call. It
  // arrives after the good answer, and failed and loaded are then both true.
  r.send(subDetailMsg{.slug = "jam", .err = client::testkit::NotServed("GetSubnuvrel")});
  EXPECT_TRUE(subOf(m, "jam").failed);
  EXPECT_TRUE(subOf(m, "jam").loaded) << "a failure keeps what was loaded";
  EXPECT_THAT(r.board->calls(), ElementsAre("GetSubnuvrel ghost", "GetSubnuvrel jam"));
}

TEST(SubTree, OneRequestPerNuvrelInFlightAndRowsWithoutASlugAreLeftOut) {
  areaRig r;
  Model& m = r.m();
  client::SubnuvrelPage page;
  // The middle slug is nothing but a terminal escape sequence, so no usable slug is left and the
  // row is dropped. That makes pickles, third on the page, the second row of the tree.
  page.Subnuvrels = {subRecord("jam"), subRecord("\x1b[0m"), subRecord("pickles")};
  // A negative thread count is shown as 0, and a missing title is replaced by "s/" and the slug.
  page.Subnuvrels[0].ThreadCount = -3;
  page.Subnuvrels[2].Title = "";
  r.board->trees["kitchen/pantry"] = page;
  term::Cmd first = cmdSubTree(m, "kitchen", "pantry");
  // The first command has been built but not yet run, so the in-flight mark is set when the
  // command is made. Setting it only on running would let two requests out.
  EXPECT_FALSE(cmdSubTree(m, "kitchen", "pantry")) << "one in flight";
  r.run(std::move(first));
  EXPECT_THAT(r.board->calls(), ElementsAre("ListSubnuvrels kitchen/pantry sort=active limit=50"));
  const subTreeState* t = subTreeOf(m, "kitchen", "pantry");
  ASSERT_NE(t, nullptr);
  EXPECT_THAT(slugs(t->rows), ElementsAre("jam", "pickles"));
  EXPECT_EQ(t->rows[0].Threads, 0);
  EXPECT_EQ(t->rows[1].Title, "s/pickles");
  EXPECT_TRUE(nuvrelHasSubs(m, "kitchen", "pantry"));
  EXPECT_FALSE(cmdMissingSubTree(m, "kitchen", "pantry")) << "already loaded";
  EXPECT_TRUE(cmdSubTree(m, "kitchen", "pantry")) << "asked again, a loaded tree reloads";
  EXPECT_TRUE(cmdMissingSubTree(m, "kitchen", "stove"));
}

TEST(SubnuvrelThreads, GeneralAsksTheDistrictAndAPageWithACursorIsAppended) {
  areaRig r;
  Model& m = r.m();
  // The last argument is the cursor. It is empty here and "c2" in the next call, and that alone
  // decides whether the resulting page replaces the list or is appended to it.
  r.run(cmdSubnuvrelThreads(m, 7, 1, "kitchen", "pantry", "none", "hot", "", ""));
  r.run(cmdSubnuvrelThreads(m, 7, 1, "kitchen", "pantry", "jam", "hot", "", "c2"));
  EXPECT_THAT(r.board->calls(), ElementsAre("DistrictThreads kitchen nuvrel=pantry subnuvrel=none cursor=",
                                            "SubnuvrelThreads jam cursor=c2"));
  auto pages = r.r->run->producedOf<listMsg>();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(pages[0].more);
  EXPECT_TRUE(pages[1].more);
  EXPECT_TRUE(pages[1].fresh);
}

TEST(SubnuvrelThreads, AListOfOneSubnuvrelLoadsItsThreadsAndDetailAndGeneralLoadsNoDetail) {
  struct Case {
    std::string sub;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"jam", {"SubnuvrelThreads jam cursor=", "GetSubnuvrel jam"}},
      {"none",
       {"DistrictThreads kitchen nuvrel=pantry subnuvrel=none cursor=",
        "ListSubnuvrels kitchen/pantry sort=active limit=50"}},
  };
  for (const Case& c : cases) {
    areaRig r;
    Model& m = r.m();
    auto l = newSubnuvrelThreadList(m, "kitchen", "Kitchen", "pantry", c.sub);
    m.stack.push_back(l);
    r.run(l->init(m));
    auto calls = r.board->calls();
    // The blank after "District" matters: without it the filter would also remove the
    // DistrictThreads call that the second case expects.
    std::erase_if(calls, [](const std::string& s) { return s.starts_with("District "); });  // the vocabulary
    EXPECT_EQ(calls, c.calls) << c.sub;
  }
}

TEST(SubnuvrelSubscriptions, WithoutTheStoreTreesDetailAndScreensChangeAndARefusalPutsThemBack) {
  areaRig r;
  Model& m = r.m();
  // With this set the board turns the write down, so the test can see the change made first and
  // then taken back.
  r.board->refuse = true;
  client::SubnuvrelPage page;
  page.Subnuvrels = {subRecord("jam")};
  r.send(subTreeMsg{.district = "kitchen", .nuvrel = "pantry", .page = page});
  subInfo& d = subOf(m, "jam");
  d.loaded = true;
  d.d = rowSubDetail(client::SubnuvrelDetail{subRecord("jam")});
  auto screen = newSubnuvrelList("kitchen", "Kitchen", "pantry", "active");
  screen->rows = {rowSubnuvrel(subRecord("jam"))};
  m.stack.push_back(screen);
  // The nuvrel is already subscribed, which brings the second sentence of the status line and lets
  // the test see that toggling the subnuvrel leaves the nuvrel's flag alone.
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry", true)}));

  subTarget t = subnuvrelTarget(subTreeOf(m, "kitchen", "pantry")->rows[0]);
  // The toggle changes the model at once and returns the write as a command. The checks up to the
  // run below therefore see the new state before the board has been asked.
  term::Cmd write = toggleSub(m, t);
  EXPECT_EQ(m.status.text, "Subscribed to s/jam. It is also covered by Kitchen / Pantry.");
  EXPECT_TRUE(subTreeOf(m, "kitchen", "pantry")->rows[0].Subscribed);
  EXPECT_TRUE(subOf(m, "jam").d.Subscribed);
  EXPECT_TRUE(screen->rows[0].Subscribed);
  EXPECT_FALSE(m.subs) << "a store not loaded is left alone";
  EXPECT_TRUE(nuvrelRowOf(m, "kitchen", "pantry")->Subscribed) << "the nuvrel's own flag is independent";
  r.run(std::move(write));
  EXPECT_FALSE(subTreeOf(m, "kitchen", "pantry")->rows[0].Subscribed);
  EXPECT_FALSE(subOf(m, "jam").d.Subscribed);
  EXPECT_FALSE(screen->rows[0].Subscribed);
  // After the refused write the subscriptions are read again, so two calls are expected.
  EXPECT_THAT(r.board->calls(), ElementsAre("SubscribeSubnuvrel jam", "MySubscriptions"));
}

TEST(SubnuvrelSubscriptions, ALoadedStoreGainsAndLosesTheEntry) {
  areaRig r;
  Model& m = r.m();
  m.subs.emplace();
  m.subs->loaded = true;
  // The slug jam is listed twice, and unsubscribing has to remove both entries. With tea left and
  // figs added the size is 2; removing only the first jam would leave 3.
  m.subs->subnuvrels = {{.Slug = "jam"}, {.Slug = "tea"}, {.Slug = "jam"}};
  setSubnuvrelSubscribed(m, "jam", false);
  EXPECT_FALSE(subnuvrelSubscribed(m, "jam"));
  // The figs row must be in the model before the subscription is set, because the new store entry
  // takes its district from there.
  subTree(m, "kitchen", "pantry").rows = {rowSubnuvrel(subRecord("figs"))};
  setSubnuvrelSubscribed(m, "figs", true);
  ASSERT_EQ(m.subs->subnuvrels.size(), 2u);
  EXPECT_EQ(m.subs->subnuvrels[1].District, "kitchen") << "filled from what is known of it";
  EXPECT_TRUE(subnuvrelSubscribed(m, "figs"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
