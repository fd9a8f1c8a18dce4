// The Mix feed: one fixture of Hot, Subscribed and Social, and what Mix makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/press.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/mix.hpp"
#include "tui/home/social.hpp"
#include "tui/home/subs.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// The title is "t" plus the id, so thread(2, ...) can be found with the filter "t2". An ad of
// "[AD]" marks the row as sponsored; the default empty string leaves it an ordinary thread.
threadRow thread(int64_t id, int64_t last, std::string district, std::string ad = "") {
  return {.ID = id, .Title = "t" + std::to_string(id), .Last = last, .DistrictKey = std::move(district),
          .ThreadAd = std::move(ad)};
}

// Each activity is placed in district "other", so a thread known only from Social changes from
// "soc" to "sub" once "other" is subscribed. The table of changes below relies on this for thread
// 5.
actRow act(int64_t thread, int64_t post, int64_t at, std::string ad = "") {
  return {.Actor = "ana", .ActorKey = "ana", .ThreadID = thread, .PostID = post, .Title = "s" + std::to_string(thread),
          .Created = at, .DistrictKey = "other", .ThreadAd = std::move(ad)};
}

// g comes before hp because members are built in order of declaration and hp refers into g's
// model.
struct mixRig {
  rig g;
  homePanes& hp = *g.m().panes;
  // Without the store, the directory's rows say what is subscribed.
  explicit mixRig(bool store = true) {
    // The store subscribes district "mine" and zone "zz". No district is in "zz" at first, so the
    // zone changes nothing until a directory answer places one there, which is what the last case
    // of the change table does.
    if (store) {
      client::Subscriptions s;
      s.Districts.push_back({.Slug = "mine", .Zone = "z", .Title = "Mine"});
      s.Zones.push_back({.Slug = "zz", .Title = "A zone no district of the directory is in yet"});
      onSubs(g.m(), subsMsg{.e = {.Value = s}, .fresh = true});
    } else {
      g.m().districts = {{.Slug = "mine", .Subscribed = true}, {.Slug = "other"}};
    }
    // Mix takes its own flags from its sources, so all three lists start idle here and a test sets
    // only the flags it is about.
    for (Box<threadList>* l : {&hp.sub, &hp.top}) (*l)->loading = false;
    hp.fol->loading = false;
  }
  // Syncs Mix by hand, without a message through the program, and gives each row as id and source
  // tag. Tests also call it for the sync alone and drop the result.
  std::vector<std::string> got() {
    syncMix(g.m());
    std::vector<std::string> out;
    for (const auto& r : hp.mix->rows) out.push_back(std::to_string(r.ID) + " " + r.Src);
    return out;
  }
};

// Sorted by time the rows are 1 (100), 5 (90), 2 (90), 8 (80), 4 (50), 7 (10). Threads 5 and 2 tie
// at 90, and the Social-only one goes first. Thread 1 keeps its Hot time of 100 although its
// activity is from 95; only its tag changes to "soc".
TEST(MixFeed, MergesTheSources) {
  mixRig x;
  x.hp.top->setRows({thread(1, 100, "other"), thread(2, 90, "mine"), thread(3, 95, "other", "[AD]"),
                     thread(8, 80, "other")},
                    "");
  x.hp.sub->setRows({thread(2, 90, "mine"), thread(4, 50, "mine"), thread(9, 40, "mine", "[AD]")}, "");
  x.hp.fol->setRows({act(1, 11, 95), act(5, 51, 90), act(5, 50, 85), act(6, 61, 70, "[AD]"), act(7, 71, 10)}, "");
  // 2: Hot and Subscribed, once, at its Hot place; 1: Hot and Social; 5: Social only, once, before
  // the base row of its time; 3, 6, 9: sponsored, left out; 7: older than every base row.
  EXPECT_EQ(x.got(), (std::vector<std::string>{"1 soc", "5 soc", "2 sub", "8 hot", "4 sub", "7 soc"}));
  EXPECT_EQ(x.hp.mix->rows[1].Post, 51) << "a Social-only thread opens at its newest activity";
  EXPECT_EQ(x.hp.mix->rows[1].Last, 90);
  EXPECT_TRUE(x.hp.mix->loaded);
  EXPECT_EQ(x.hp.mix->next, "");

  // The cursor is an index, while the selection has to follow the thread. Index 2 is thread 2 now;
  // after the next sync thread 12 enters at the front and pushes it one row down, so an unchanged
  // index would select thread 5.
  x.hp.mix->cursor = 2;  // on thread 2
  x.hp.fol->setRows({act(12, 120, 200), act(1, 11, 95), act(5, 51, 90), act(7, 71, 10)}, "c");
  EXPECT_EQ(x.got().front(), "12 soc");
  EXPECT_EQ(x.hp.mix->selected()->ID, 2) << "the selected thread stays selected";
  EXPECT_EQ(x.hp.mix->next, "more") << "Social has a next page";
}

// Mix's rows are written in place from its sources: the filter reads the new rows, even when a
// rebuild keeps their count.
TEST(MixFeed, TheFilterReadsTheRowsOfEachRebuild) {
  mixRig x;
  x.hp.top->setRows({thread(1, 100, "other"), thread(2, 90, "other")}, "");
  x.hp.mix->filter = "t2";
  x.got();
  ASSERT_EQ(x.hp.mix->shownCount(), 1);
  EXPECT_EQ(x.hp.mix->shown(0).ID, 2);
  // Again two rows, so a filter result kept by row count alone would still point at the old t2.
  x.hp.top->setRows({thread(3, 100, "other"), thread(4, 90, "other")}, "");
  x.got();
  EXPECT_EQ(x.hp.mix->shownCount(), 0) << "t2 is gone";
  x.hp.mix->filter = "t4";
  // Thread 4 moves from the second row to the first while the count stays two. Matches worked out
  // on the old rows would now show thread 5.
  x.hp.top->setRows({thread(4, 100, "other"), thread(5, 90, "other")}, "");
  x.got();
  ASSERT_EQ(x.hp.mix->shownCount(), 1);
  EXPECT_EQ(x.hp.mix->shown(0).ID, 4);
}

// Mix is built again from its sources only when one changed: each kind of change shows at the next
// sync, whichever way it reached the source.
TEST(MixFeed, EachChangeOfASourceShowsAtTheNextSync) {
  // Reads the rows as the last sync left them and does not sync itself. Every row ends in ", ",
  // which is why the wanted strings do too.
  auto tagged = [](mixRig& x) {
    std::string out;
    for (const auto& r : x.hp.mix->rows) out += std::to_string(r.ID) + " " + r.Src + ", ";
    return out;
  };
  // Looks up thread 2 without a check for the end, so a case may use it only if thread 2 stays in
  // Mix after its change.
  auto second = [](mixRig& x) {
    const threadRow& r = *std::ranges::find(x.hp.mix->rows, 2, &threadRow::ID);
    return std::to_string(r.ID) + " " + r.Title + " boosts " + std::to_string(r.Boosts) + " unread " +
           std::to_string(r.Unread);
  };
  struct cse {
    const char* what;
    std::function<void(mixRig&)> change;
    std::function<std::string(mixRig&)> shown;
    std::string want;
    bool store = true;
  };
  // Before its change each case with the store shows "1 hot, 2 hot, 5 soc, 3 sub, ". The live page
  // of Social replaces the old activity, so thread 5 goes when 6 comes. Subscribing "other" retags
  // 1, 2 and 5 together, because all three are in that district.
  const std::vector<cse> cases = {
      {"a first page of Hot", [](mixRig& x) { x.hp.top->setRows({thread(7, 100, "other")}, ""); }, tagged,
       "7 hot, 5 soc, 3 sub, "},
      {"a next page of Subscribed", [](mixRig& x) { x.hp.sub->appendRows({thread(4, 70, "mine")}, ""); }, tagged,
       "1 hot, 2 hot, 5 soc, 3 sub, 4 sub, "},
      {"a live page of Social", [](mixRig& x) { x.hp.fol->applyLive({act(6, 61, 95)}, "", true); }, tagged,
       "1 hot, 6 soc, 2 hot, 3 sub, "},
      {"a row written in place", [](mixRig& x) { editRows(*x.hp.top)[1].Title = "pinned"; }, second,
       "2 pinned boosts 0 unread 3"},
      {"a boost", [](mixRig& x) { x.hp.setBoost(2, true); }, second, "2 t2 boosts 1 unread 3"},
      {"the thread read", [](mixRig& x) { x.hp.clearUnread(2, 20); }, second, "2 t2 boosts 0 unread 0"},
      {"a next page on Hot", [](mixRig& x) { x.hp.top->next = "c"; }, [](mixRig& x) { return x.hp.mix->next; }, "more"},
      {"a subscription made here", [](mixRig& x) { setSubscribed(x.g.m(), false, "other", true); }, tagged,
       "1 sub, 2 sub, 5 sub, 3 sub, "},
      {"a subscription made here before the store loads",
       [](mixRig& x) { setSubscribed(x.g.m(), false, "other", true); }, tagged, "1 sub, 2 sub, 5 sub, 3 sub, ", false},
      {"the store answered again",
       [](mixRig& x) {
         // The new answer lists only "other", so "mine" is no longer subscribed. Thread 3 then
         // reads "hot" even though its row still sits in the Subscribed list: the tag follows the
         // subscriptions, not the list a row came from.
         client::Subscriptions s;
         s.Districts.push_back({.Slug = "other", .Title = "Other"});
         onSubs(x.g.m(), subsMsg{.e = {.Value = s}, .fresh = true});
       },
       tagged, "1 sub, 2 sub, 5 sub, 3 hot, "},
      {"a subnuvrel subscription", [](mixRig& x) { setSubnuvrelSubscribed(x.g.m(), "s-quiet", true); }, tagged,
       "1 hot, 2 sub, 5 soc, 3 sub, "},
      {"the directory places a district in a subscribed zone",
       [](mixRig& x) {
         // Only the directory changes here. "other" now lies in zone "zz", which the fixture's
         // store subscribed from the start, so its threads become "sub" without a new
         // subscription.
         onDistricts(x.g.m(), districtsMsg{.e = {.Value = {{.Slug = "other", .Zone = "zz"}}}, .fresh = true});
       },
       tagged, "1 sub, 2 sub, 5 sub, 3 sub, "},
  };
  for (const auto& c : cases) {
    mixRig x(c.store);
    threadRow two = thread(2, 90, "other");
    // Thread 2 carries what the single-thread cases need: unread posts to clear, a last post of 20
    // to match clearUnread(2, 20), and the only "s-quiet" key, so subscribing that key retags this
    // thread and no other.
    two.Unread = 3;
    two.LastPost = 20;
    two.SubnuvrelKey = "s-quiet";
    x.hp.top->setRows({thread(1, 100, "other"), two}, "");
    x.hp.sub->setRows({thread(3, 80, "mine")}, "");
    x.hp.fol->setRows({act(5, 51, 85)}, "");
    // The first sync makes Mix take note of the sources as they are, so the second one has to
    // notice the change by itself.
    x.got();
    const std::string before = c.shown(x);
    // A case whose wanted text already holds before the change would prove nothing, so it stops
    // here.
    ASSERT_NE(before, c.want) << c.what;
    c.change(x);
    x.got();
    EXPECT_EQ(c.shown(x), c.want) << c.what;
  }
}

// A key that only moves the cursor leaves Mix's rows as they were built.
TEST(MixFeed, ACursorKeyBuildsNothingAgain) {
  mixRig x;
  x.hp.top->setRows({thread(1, 100, "other"), thread(2, 90, "other"), thread(3, 80, "other")}, "");
  x.hp.opt = 3;
  x.hp.decided = true;
  x.g.run->send(term::WindowSizeMsg{100, 30});
  // Nothing in this test calls syncMix, so the three rows show that the program's own handling of
  // the size message built Mix. The revision is read only after that first build.
  ASSERT_EQ(x.hp.mix->shownCount(), 3);
  const uint64_t built = x.hp.mix->revision();
  x.g.run->send(term::KeyPressMsg{keyFor("j")});
  x.g.run->send(term::KeyPressMsg{keyFor("j")});
  EXPECT_EQ(x.hp.mix->selectedID(), 3);
  EXPECT_EQ(x.hp.mix->revision(), built);
}

// Drawing Subscribed or Hot reads their rows and moves no revision: a clock wake-up (the program's
// message at a text's next step) or a cursor key after a frame builds Mix again from nothing.
TEST(MixFeed, AClockWakeUpOrAKeyOnAFeedBuildsNothingAgain) {
  for (int opt : {0, 1}) {
    mixRig x;
    x.hp.sub->setRows({thread(4, 95, "mine"), thread(5, 85, "mine")}, "");
    x.hp.top->setRows({thread(1, 100, "other"), thread(2, 90, "other"), thread(3, 80, "other")}, "");
    x.hp.opt = opt;
    x.hp.decided = true;
    x.g.run->send(term::WindowSizeMsg{100, 30});
    (void)x.g.run->text();
    // Read after the first frame, so that whatever the first layout and drawing build is already
    // counted.
    const uint64_t sub = x.hp.sub->revision(), top = x.hp.top->revision(), mix = x.hp.mix->revision();
    // A clock message comes both before and after the key, and a frame is drawn after each
    // message. A revision moved by drawing would therefore show up at the following message.
    for (const term::Msg& m : {term::Msg(term::DueMsg{}), term::Msg(term::KeyPressMsg{keyFor("j")}),
                               term::Msg(term::DueMsg{})}) {
      x.g.run->send(m);
      (void)x.g.run->text();
    }
    EXPECT_EQ(x.hp.sub->revision(), sub) << opt;
    EXPECT_EQ(x.hp.top->revision(), top) << opt;
    EXPECT_EQ(x.hp.mix->revision(), mix) << opt << ": Mix was built again";
  }
}

TEST(MixFeed, States) {
  struct cse {
    const char* what;
    bool subLoaded, hotLoaded, folLoaded;
    bool hotLoading;
    std::string subNext, folNext;
    bool wantLoaded, wantLoading;
    std::string wantNext;
  };
  // One loaded source is enough for Mix to count as loaded, and then a Hot list still loading no
  // longer makes Mix loading. Only with nothing loaded does Hot's loading show through. A next
  // cursor on either Subscribed or Social gives "more".
  const std::vector<cse> cases = {
      {"only Social loaded", false, false, true, true, "", "", true, false, ""},
      {"nothing loaded, Hot loading", false, false, false, true, "", "", false, true, ""},
      {"Subscribed has more", true, false, false, false, "c", "", true, false, "more"},
      {"Social has more", false, true, true, false, "", "c", true, false, "more"},
  };
  for (const auto& c : cases) {
    mixRig x;
    // Thread 5 has activity at 300 and 100 and thread 6 at 200, so 5 comes first and only once.
    // The flags are written after the rows so that the values of the case are the ones Mix reads.
    x.hp.fol->setRows({act(5, 52, 300), act(6, 60, 200), act(5, 51, 100)}, c.folNext);
    x.hp.fol->loaded = c.folLoaded;
    x.hp.sub->loaded = c.subLoaded;
    x.hp.sub->next = c.subNext;
    x.hp.top->loaded = c.hotLoaded;
    x.hp.top->loading = c.hotLoading;
    std::vector<std::string> rows = x.got();
    EXPECT_EQ(x.hp.mix->loaded, c.wantLoaded) << c.what;
    EXPECT_EQ(x.hp.mix->loading, c.wantLoading) << c.what;
    EXPECT_EQ(x.hp.mix->next, c.wantNext) << c.what;
    EXPECT_EQ(rows, (std::vector<std::string>{"5 soc", "6 soc"})) << c.what << ": activity order";
  }
}

TEST(MixFeed, MoreAsksEachSourceWithANextPage) {
  mixRig x;
  Model& m = x.g.m();
  x.hp.sub->setRows({thread(1, 10, "mine")}, "s1");
  x.hp.top->setRows({thread(2, 10, "other")}, "");
  x.hp.fol->setRows({act(3, 30, 10)}, "f1");
  // Social starts with a page already on its way, so the first call can be judged by Subscribed
  // and Hot alone.
  x.hp.fol->loadingMore = true;
  (void)x.hp.mixMore(m, true);
  EXPECT_TRUE(x.hp.sub->loadingMore) << "a source with a next cursor is asked";
  EXPECT_FALSE(x.hp.top->loadingMore) << "one without is not";
  // Both flags go back to false and Subscribed loses its cursor, which leaves Social as the only
  // source the second call can ask.
  x.hp.fol->loadingMore = false;
  x.hp.sub->loadingMore = false;
  x.hp.sub->next.clear();
  (void)x.hp.mixMore(m, false);
  EXPECT_TRUE(x.hp.fol->loadingMore) << "Social's next page too";
}

TEST(MixFeed, MoreSaysWhenNoSourceHasAPageToGive) {
  mixRig x;
  Model& m = x.g.m();
  x.hp.sub->setRows({thread(1, 10, "mine")}, "");
  x.hp.top->setRows({thread(2, 10, "other")}, "");
  ASSERT_FALSE(x.hp.fol->loaded || x.hp.fol->loading) << "Social not asked yet";
  (void)x.hp.mixMore(m, true);
  EXPECT_EQ(m.status.text, "Nothing more to load.");
  x.hp.fol->setRows({act(3, 30, 10)}, "f1");
  // The notice of the first call is wiped, so an empty text afterwards means that the second call
  // wrote none.
  m.status = {};
  (void)x.hp.mixMore(m, true);
  EXPECT_EQ(m.status.text, "") << "Social has a next page";
}

}  // namespace
}  // namespace nuvrel::tui
