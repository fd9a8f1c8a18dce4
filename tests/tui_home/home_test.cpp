// The Home screen: the first feed, the saved choice, the strip's layout and the key routing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"
#include "tui/home/strip.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_list/list_fixture.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// The reference points into the rig's model, so it must not outlive the rig; with a temporary rig
// it holds for the one statement.
homePanes& panes(rig& g) { return *g.m().panes; }

// Resolves the name through the binding table and hands the result straight to the panes, then
// runs the command they return. The model's own key handling is not involved. A name with no
// binding fails the test, but the ASSERT leaves this helper alone and the caller carries on.
void sendKey(rig& g, std::string_view name) {
  term::Key k = keyFor(name);
  const binding* b = lookup(k);
  ASSERT_NE(b, nullptr) << name;
  g.run->run(panes(g).key(g.m(), b->ID, k));
}

// Fills a list without a load, with IDs 1 to n. The loaded flag is set by hand, so n = 0 stands
// for a feed that has answered and is empty, not for one still waiting.
void someRows(threadList& l, int n) {
  std::vector<threadRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({.ID = i, .Title = "t" + std::to_string(i)});
  l.setRows(rows, "");
  l.loaded = true;
}

void subscriptions(Model& m, client::Subscriptions s) { onSubs(m, subsMsg{.e = {.Value = std::move(s)}, .fresh = true}); }

// The options count from 0 in strip order: Subscribed, Hot, Social, Mix. Each block takes a new
// rig because a decision, once made, sticks to its panes.
TEST(HomeFeed, DecideOnceFromWhatArrivesFirst) {
  {
    rig g;
    client::Subscriptions s;
    s.Subnuvrels.push_back({.Slug = "x", .District = "d", .Nuvrel = "n"});
    subscriptions(g.m(), s);
    panes(g).sync(g.m(), 60, 20);
    EXPECT_EQ(panes(g).opt, 1) << "subnuvrel subscriptions alone: Hot";
  }
  {
    rig g;
    g.m().districts = {{.Slug = "d", .Subscribed = true}};
    panes(g).sync(g.m(), 60, 20);
    EXPECT_EQ(panes(g).opt, 0) << "a subscribed district row: Subscribed";
    // An empty answer on an undecided feed would speak against Subscribed; here it comes too late
    // to move the choice.
    subscriptions(g.m(), {});
    panes(g).sync(g.m(), 60, 20);
    EXPECT_EQ(panes(g).opt, 0) << "the later answer changes nothing";
  }
  {
    rig g;
    panes(g).sync(g.m(), 60, 20);
    EXPECT_FALSE(panes(g).decided) << "nothing arrived yet";
    g.m().zones = {{.Slug = "z"}};
    panes(g).sync(g.m(), 60, 20);
    EXPECT_FALSE(panes(g).decided) << "zone rows alone cannot show a district subscription";
  }
}

TEST(HomeFeed, SavedChoice) {
  testutil::TempDir dir{"home-feed"};
  // Each call makes a new model over the cache it is given, which is how the test plays a restart:
  // what one model saved, the next one reads.
  auto withCache = [&](std::shared_ptr<cache::Cache> c) {
    Deps d;
    d.Layer = std::make_shared<cache::Layer>(std::move(c), nullptr);
    return std::make_unique<rig>(std::move(d));
  };
  auto store = cache::Cache::Open(dir.path.string(), "https://board.example", "mira", 10).value();
  ASSERT_TRUE(store->SetHomeFeed("mix"));
  {
    auto g = withCache(store);
    EXPECT_EQ(panes(*g).opt, 3);
    // The same subscribed district that makes an undecided feed choose Subscribed in the test
    // above, so staying on 3 is the saved choice at work.
    g->m().districts = {{.Slug = "d", .Subscribed = true}};
    subscriptions(g->m(), {});
    panes(*g).sync(g->m(), 60, 20);
    EXPECT_EQ(panes(*g).opt, 3) << "decide never overrides a saved choice";
    // Key 2 is the second option, opt 1, and choosing it also writes "hot" to the store, which the
    // checks after this block read back.
    sendKey(*g, "2");
  }
  EXPECT_EQ(store->HomeFeed(), "hot");
  EXPECT_EQ(panes(*withCache(store)).opt, 1) << "a new model opens on Hot";
  // The saved word must match exactly: another case, a trailing space or a word that is no feed
  // leaves the choice open, as if nothing had been saved.
  for (const char* bad : {"Hot", "hot ", "node"}) {
    ASSERT_TRUE(store->SetHomeFeed(bad));
    EXPECT_FALSE(panes(*withCache(store)).decided) << bad;
  }
  auto memory = cache::Cache::NewMemory(10);
  sendKey(*withCache(memory), "4");
  EXPECT_EQ(memory->HomeFeed(), "mix") << "kept in memory only";
  rig none;
  sendKey(none, "3");  // no cache at all: nothing read or written, no failure
  EXPECT_EQ(panes(none).opt, 2);
}

// Home's first rows are what the member waits on at start: the update that replaces "Loading…"
// with them is awaited (its frame is not held for the frame cap), no other one is.
TEST(HomeFeed, TheFirstRowsAreAwaited) {
  // Awaited speaks of the latest update, so each check directly follows the message it is about.
  rig g({}, std::make_shared<tuikit::FakeAPI>());
  Model& m = g.m();
  m.Init();  // Home's lists start loading; their answers are given below
  g.run->send(term::WindowSizeMsg{100, 30});
  EXPECT_FALSE(m.Awaited()) << "the list says Loading…";
  g.run->send(testing::page(*m.home, testing::pageOf(1, 3), false));
  EXPECT_TRUE(m.Awaited()) << "the saved rows replace Loading…";
  g.run->send(testing::page(*m.home, testing::pageOf(1, 4), true));
  EXPECT_FALSE(m.Awaited()) << "the service's rows replace rows";
}

TEST(HomeStrip, Layout) {
  // A market nuvrel two levels down, its list filtered by listing status.
  const treeRow market{
      .kind = treeNuvrel, .zone = "life", .district = "cycling", .nuvrel = "bikes", .title = "Bike market"};
  // One strip: the width to fill, then the start column and text expected for each part. A part
  // that finds no room is missing from both lists.
  struct cse {
    const char* what;
    int width;
    bool inList;
    std::string node;  // a node label when not empty: an unlisted zone's title, or "market"
    std::vector<int> xs;
    std::vector<std::string> texts;
  };
  // The starts follow from the text widths. At 60, Subscribed takes columns 2 to 11 and a gap of
  // two puts Hot at 14. At 44 double gaps would start the 13 cells of [Programming] at 32 and end
  // at 45, so single gaps start it at 28. Short labels bring that to 22: a width of 33 leaves 11
  // cells for the cut label, 30 leaves 8, and 27 leaves 5, under the minimum of 6, so it is
  // dropped.
  const std::vector<cse> cases = {
      {"one column, 50 wide", 50, false, "", {2, 16, 21, 29, 40},
       {"[Subscribed]", "Hot", "Social", "Mix", "[ Browse ]"}},
      {"inside the list pane: no Browse", 50, true, "", {2, 16, 21, 29}, {"[Subscribed]", "Hot", "Social", "Mix"}},
      {"node label fits after double gaps", 60, true, "Cooking", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[Cooking]"}},
      {"single gaps for a longer label", 44, true, "Programming", {2, 13, 17, 24, 28},
       {"Subscribed", "Hot", "Social", "Mix", "[Programming]"}},
      {"short labels next", 38, true, "Programming", {2, 7, 11, 18, 22}, {"Subs", "Hot", "Social", "Mix", "[Programming]"}},
      {"cut, leaving it at least 10 cells", 33, true, "Programming", {2, 7, 11, 18, 22},
       {"Subs", "Hot", "Social", "Mix", "[Programm…]"}},
      {"cut to what is left", 30, true, "Programming", {2, 7, 11, 18, 22}, {"Subs", "Hot", "Social", "Mix", "[Progr…]"}},
      {"never under 6 cells", 27, true, "Programming", {2, 7, 11, 18}, {"Subs", "Hot", "Social", "Mix"}},
      {"the first place gives way to the filter", 80, true, "market", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[… › Cycling › Bike market · listings available]"}},
      {"the list pane at 120 columns", 67, true, "market", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[… › Bike ma… · listings available]"}},
      {"then the last place is shortened", 64, true, "market", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[… › Bike… · listings available]"}},
      {"no room for a place beside it: the filter alone, cut", 50, true, "market", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[… · listings av…]"}},
      {"too little even for that: cut whole", 44, true, "market", {2, 14, 19, 27, 32},
       {"Subscribed", "Hot", "Social", "Mix", "[Everyday l…"}},
      {"clipped at the edge", 17, true, "", {2, 9, 13}, {"[Subs]", "Hot", "Soc…"}},
  };
  for (const auto& c : cases) {
    rig g;
    homePanes& hp = panes(g);
    // Set by hand, as barParts is called directly with a width of its own and no window size is
    // sent.
    g.m().geo.stripInList = c.inList;
    if (c.node == "market") {
      // The row holds slugs for its zone and district; the titles in the expected labels, Everyday
      // life and Cycling, come from these two lists.
      g.m().zones = {{.Slug = "life", .Title = "Everyday life"}};
      g.m().districts = {{.Slug = "cycling", .Zone = "life", .Title = "Cycling"}};
      hp.node = newThreadList(g.m(), listDistrict, "cycling", "Cycling");
      // The filter is part of the label, as "listings available". At 80 columns, 48 are left from
      // column 32, and the label without its first place fills them exactly.
      hp.node->ls.status = "available";
      hp.nodeRow = market;
      hp.nodeOn = true;
    } else if (!c.node.empty()) {
      hp.node = newThreadList(g.m(), listDistrict, "d", c.node);
      hp.nodeRow = {.kind = treeZone, .zone = "d", .title = c.node};  // an unlisted zone: its title alone
      hp.nodeOn = true;
    }
    std::vector<int> xs;
    std::vector<std::string> texts;
    for (const auto& it : barParts(g.m(), hp, c.width)) {
      xs.push_back(it.x);
      texts.push_back(it.text);
      // Holds for every case, the clipped one too: there "Soc…" starts at 13 and its 4 cells end
      // at 17, the full width.
      EXPECT_LE(it.x + it.w, c.width) << c.what;
    }
    EXPECT_EQ(xs, c.xs) << c.what;
    EXPECT_EQ(texts, c.texts) << c.what;
  }
}

TEST(HomeKeys, Routing) {
  // The fields before the keys set the state up, the want fields give it afterwards. Focus 0 is
  // the tree and 1 the feed; a width of 200 gives the wide layout, where tab changes panes instead
  // of feeds.
  struct cse {
    const char* what;
    int width;
    int opt;
    bool onBar;
    int foc;
    int rows;
    std::vector<std::string> keys;
    int wantFoc, wantOpt;
    bool wantBar;
  };
  const std::vector<cse> cases = {
      {"up on the first row selects the strip", 100, 0, false, 1, 3, {"up"}, 1, 0, true},
      {"up in an empty feed selects the strip", 100, 1, false, 1, 0, {"up"}, 1, 1, true},
      {"down on the strip goes back", 100, 0, true, 1, 3, {"down"}, 1, 0, false},
      {"enter on the strip goes back", 100, 0, true, 1, 3, {"enter"}, 1, 0, false},
      {"right moves along the strip", 100, 0, true, 1, 3, {"right"}, 1, 1, true},
      {"right from the last option stays", 100, 3, true, 1, 3, {"right", "right"}, 1, 3, true},
      {"left from the first option stays", 100, 0, true, 1, 3, {"left"}, 1, 0, true},
      {"3 from the tree: Social, feed focus", 200, 0, false, 0, 3, {"3"}, 1, 2, false},
      {"tab cycles the feeds", 100, 0, false, 1, 3, {"tab", "tab", "tab"}, 1, 3, false},
      {"tab wraps to Subscribed", 100, 3, false, 1, 3, {"tab"}, 1, 0, false},
      {"shift+tab goes back", 100, 0, false, 1, 3, {"shift+tab"}, 1, 3, false},
      {"tab in the wide layout moves between panes", 200, 0, false, 1, 3, {"tab"}, 0, 0, false},
  };
  for (const auto& c : cases) {
    rig g;
    g.run->send(term::WindowSizeMsg{c.width, 40});
    homePanes& hp = panes(g);
    // Three of the feeds are thread lists; Social holds acts and is filled separately below. All
    // get the same number of rows, so a case means the same whichever feed it starts on.
    for (Box<threadList>* l : {&hp.sub, &hp.top, &hp.mix}) someRows(**l, c.rows);
    std::vector<actRow> acts;
    for (int i = 1; i <= c.rows; ++i) acts.push_back({.Actor = "a", .ThreadID = i, .PostID = i});
    hp.fol->setRows(acts, "");
    hp.opt = c.opt;
    // Marks the choice as made, so that the option set above is not replaced by a first decision.
    hp.decided = true;
    hp.onBar = c.onBar;
    hp.foc = c.foc;
    for (const auto& k : c.keys) sendKey(g, k);
    // Asks focus() for the pane in effect rather than reading the foc field the case has set.
    EXPECT_EQ(hp.focus(g.m()), c.wantFoc) << c.what;
    EXPECT_EQ(hp.opt, c.wantOpt) << c.what;
    EXPECT_EQ(hp.onBar, c.wantBar) << c.what;
  }
}

TEST(HomeKeys, BackAndTabEdges) {
  rig g;
  homePanes& hp = panes(g);
  hp.node = newThreadList(g.m(), listDistrict, "d", "Cooking");
  someRows(*hp.node, 3);
  hp.nodeOn = true;
  // Set directly on the list, as if typed. While there is filter text, esc belongs to the list and
  // must not close the node.
  hp.node->filter = "x";
  sendKey(g, "esc");
  EXPECT_TRUE(hp.nodeOn) << "with filter text back goes to the feed";
  hp.node->filter.clear();
  // Clearing the text does not by itself bring the rows back, so the list is filtered again before
  // the second esc, which now has no text to deal with.
  hp.node->refilter(0);
  sendKey(g, "esc");
  EXPECT_FALSE(hp.nodeOn) << "esc leaves the node";

  // An empty reader is enough: that one is open is what stops tab. Otherwise tab would move opt
  // from 1 to 2.
  g.m().reader.emplace();
  hp.opt = 1;
  sendKey(g, "tab");
  EXPECT_EQ(hp.opt, 1) << "tab does nothing with a reader open outside the wide layout";
}

TEST(HomeKeys, SortNotices) {
  rig g;
  homePanes& hp = panes(g);
  // Neither feed has an order of its own to switch, so s answers with a notice in the status line.
  for (int o : {2, 3}) {
    hp.opt = o;
    sendKey(g, "s");
    EXPECT_EQ(g.m().status.text, o == 2 ? "Social is newest first." : "Mix follows the Hot order: press s on Hot to switch it.");
  }
}

TEST(HomeHints, ByFocus) {
  rig g;
  homePanes& hp = panes(g);
  // Asks for the hints anew on each call, so every check sees the state as the lines before it
  // left it.
  auto has = [&](std::string_view h) {
    auto hs = hp.hints(drawCtx(g.m()));
    return std::ranges::find(hs, h) != hs.end();
  };
  // An empty feed offers no key that needs a row, and the keys that act on the feed; up still
  // reaches the strip.
  for (std::string_view h : {"enter/→ open", "f follow", "x mute", "p profile"}) EXPECT_FALSE(has(h)) << h;
  for (std::string_view h : {"↑↓ move", "s sort", "/ filter"}) EXPECT_TRUE(has(h)) << h;
  g.run->send(testing::page(*g.m().home, testing::pageOf(1, 3), true));
  EXPECT_TRUE(has("tab feed"));
  EXPECT_TRUE(has("q quit"));
  EXPECT_TRUE(has("s sort"));
  EXPECT_FALSE(has("L load more")) << "no filter, no further page";
  // Mix offers to load more where Hot with the same page did not, and loses the sort key.
  hp.opt = 3;
  EXPECT_TRUE(has("L load more"));
  EXPECT_FALSE(has("s sort"));
  hp.onBar = true;
  EXPECT_TRUE(has("←/→ choose"));
  EXPECT_TRUE(has("1-4 feed"));
  // The panes are still asked directly, though Browse is now on top: their hints depend on what is
  // stacked over Home.
  g.run->run(goBrowse(g.m()));
  EXPECT_FALSE(has("q quit")) << "another screen stacked over Home";
  g.run->send(term::WindowSizeMsg{200, 40});
  // Leaves Home alone on the stack. The size is sent again so that the layout is worked out with
  // Home on top, not Browse.
  g.m().stack.resize(1);
  g.run->send(term::WindowSizeMsg{200, 40});
  EXPECT_TRUE(has("tab pane"));
}

TEST(HomeFeed, SocialSaysWhoIsFollowed) {
  rig g;
  sendKey(g, "3");
  followList& fol = *panes(g).fol;
  // The answer carries the list's own uid and current gen, marking it as the reply to this list's
  // load. It is fresh and has no rows, so the feed can say that nobody is followed instead of that
  // it is loading.
  fol.update(g.m(), activityMsg{.uid = fol.uid, .gen = fol.gen, .fresh = true});
  std::string all;
  for (const auto& l : panes(g).view(drawCtx(g.m()), 60, 6)) all += stripEscapes(l) + "\n";
  EXPECT_NE(all.find("You are not following anyone yet."), std::string::npos) << all;
  EXPECT_EQ(all.find("mix"), std::string::npos) << all;
}

// An act has a single time, so the thread row made from it uses that for both Created and Last.
// PostID is kept as Post, so the row still names the post and not just its thread.
TEST(HomeFeed, ActThread) {
  actRow a{.Actor = "ana", .ActorKey = "k", .ThreadID = 7, .PostID = 9, .Title = "T", .Created = 123, .District = "d"};
  threadRow r = actThread(a);
  EXPECT_EQ(r.ID, 7);
  EXPECT_EQ(r.Post, 9);
  EXPECT_EQ(r.Created, 123);
  EXPECT_EQ(r.Last, 123);
  EXPECT_EQ(r.Author, "ana");
  EXPECT_EQ(r.AuthorKey, "k");
}

}  // namespace
}  // namespace nuvrel::tui
