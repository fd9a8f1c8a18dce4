// A thread just posted: the list that has the keys selects it, where its reload brings the row or
// else at its top.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tui/home/home_panes.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui/writing/start_thread.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_list/list_fixture.hpp"
#include "tui_thread/thread_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

constexpr int64_t kNew = 99;

// Every list's reload holds the new thread second, under the row that was first; or, where the
// list does not hold the thread's place, not at all.
struct postedBoard : tuikit::FakeAPI {
  std::string body = "Compost first.";
  bool holds = true;
  client::ThreadPage page() const {
    client::ThreadPage p = pageOf(1, 3);
    if (!holds) return p;
    client::ThreadSummary mine = summary(kNew, "Soil for roses");
    // As the board counts it: the author's own thread is unread until a read mark says otherwise.
    mine.UnreadCount = 1;
    mine.LastPostID = 500;
    p.Threads.insert(p.Threads.begin() + 1, mine);
    return p;
  }
  Result<client::ThreadPage> DistrictThreads(const Context&, std::string_view, const client::ListOpts&) override {
    note("DistrictThreads");
    return page();
  }
  Result<client::ThreadPage> SubnuvrelThreads(const Context&, std::string_view, const client::ListOpts&) override {
    note("SubnuvrelThreads");
    return page();
  }
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts&) override {
    note("Feed");
    return page();
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    note("Thread");
    return posted(id, body);
  }
  Result<client::ReadState> PutReadState(const Context&, std::string_view kind, int64_t id, int64_t last) override {
    note("PutReadState " + std::string(kind) + " " + std::to_string(id) + " " + std::to_string(last));
    return client::ReadState{};
  }
  static client::Thread posted(int64_t id, std::string body = "Compost first.") {
    client::Thread t;
    t.ID = id;
    t.Title = "Soil for roses";
    t.District = "garden";
    t.Posts.resize(1);
    t.Posts[0].ID = 500;
    t.Posts[0].Body = std::move(body);
    return t;
  }
};

void loadRows(threadList& l) {
  l.setRows({{.ID = 1, .Title = "Thread 1"}, {.ID = 2, .Title = "Thread 2"}, {.ID = 3, .Title = "Thread 3"}}, "");
  l.fresh = true;
  l.cursor = 0;
}

struct postedRig : rig {
  explicit postedRig(std::shared_ptr<postedBoard> board = std::make_shared<postedBoard>())
      : rig(Deps{}, board), api(std::move(board)) {
    seedAreas(m());
  }
  homePanes& home() { return *m().panes; }
  void onTop(std::shared_ptr<screen> s) {
    std::shared_ptr<screen> home = m().stack.front().share();
    m().stack.clear();
    m().stack.push_back(std::move(home));
    m().stack.push_back(std::move(s));
  }
  // The list on top, loaded, with the new-thread form opened from it.
  threadList* startOn(const std::shared_ptr<threadList>& l) {
    onTop(l);
    loadRows(*l);
    run->run(startThread(m()));
    return l.get();
  }
  // Posts through the composer the member has open.
  void post() {
    auto c = std::dynamic_pointer_cast<composer>(m().overlay.share());
    ASSERT_NE(c, nullptr);
    run->send(composeDoneMsg{.c = c->id(),
                             .mode = modeThread,
                             .thread = std::make_shared<client::Thread>(postedBoard::posted(kNew, api->body))});
  }
  std::shared_ptr<postedBoard> api;
};

// A first post longer than the pane: the reader opens at the thread's top, and the member's own
// thread is read, not new, in the list and on the board.
TEST(ThreadPosted, OpensAtItsTopAndIsNotNew) {
  auto board = std::make_shared<postedBoard>();
  board->body = "The opening line.";
  for (int i = 0; i < 60; ++i) board->body += "\n\nMore line " + std::to_string(i) + ".";
  board->body += "\n\nThe closing line.";
  postedRig r(board);
  threadList* l = r.startOn(newDistrictList(r.m(), "garden", "Garden"));
  ASSERT_NO_FATAL_FAILURE(r.post());
  const std::string shown = r.run->text();
  EXPECT_NE(shown.find("The opening line."), std::string::npos) << shown;
  EXPECT_EQ(shown.find("The closing line."), std::string::npos) << shown;
  ASSERT_EQ(ids(*l), (std::vector<int64_t>{1, kNew, 2, 3}));
  EXPECT_EQ(l->rows[1].Unread, 0);
  r.run->advance(std::chrono::seconds(2));
  EXPECT_EQ(std::ranges::count(board->calls(), std::string("PutReadState thread 99 500")), 1);
}

TEST(ThreadPosted, TheListItWasStartedFromSelectsIt) {
  struct tc {
    const char* name;
    // Puts the list on view and opens the new-thread form from it; gives the list.
    std::function<threadList*(postedRig&)> from;
  };
  const tc cases[] = {
      {"a district's list", [](postedRig& r) { return r.startOn(newDistrictList(r.m(), "garden", "Garden")); }},
      {"a nuvrel's list",
       [](postedRig& r) { return r.startOn(newNuvrelThreadList(r.m(), "garden", "Garden", "veg")); }},
      {"a subnuvrel's list",
       [](postedRig& r) { return r.startOn(newSubnuvrelThreadList(r.m(), "garden", "Garden", "veg", "beds")); }},
      {"Home's feed, through the district picker",
       [](postedRig& r) {
         homePanes& hp = r.home();
         loadRows(*hp.sub);
         hp.foc = 1;
         r.run->run(compose(r.m(), newDistrictList(r.m(), "garden", "Garden")));
         return hp.sub.get();
       }},
      {"a district opened in Home's feed",
       [](postedRig& r) {
         homePanes& hp = r.home();
         hp.node = newDistrictList(r.m(), "garden", "Garden");
         hp.nodeOn = true;
         hp.foc = 1;
         loadRows(*hp.node);
         r.run->run(startThread(r.m()));
         return hp.node.get();
       }},
      {"the tree beside Home's feed",
       [](postedRig& r) {
         homePanes& hp = r.home();
         loadRows(*hp.sub);
         hp.tree.open["d:outdoors"] = true;
         auto rows = hp.tree.rows(r.m());
         auto garden = std::ranges::find_if(rows, [](const treeRow& t) { return t.district == "garden"; });
         EXPECT_NE(garden, rows.end());
         hp.tree.cursor = static_cast<int>(garden - rows.begin());
         hp.foc = 0;
         r.run->run(startThread(r.m()));
         return hp.sub.get();
       }},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    postedRig r;
    threadList* l = c.from(r);
    ASSERT_NE(l, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.post());
    ASSERT_TRUE(r.m().reader);
    EXPECT_EQ(r.m().reader->id, kNew);
    EXPECT_EQ(r.m().focus, paneReader);
    ASSERT_EQ(ids(*l), (std::vector<int64_t>{1, kNew, 2, 3})) << "the list reloaded";
    EXPECT_EQ(listCursor(*l), 1) << "the list selects what the reader shows";
  }
}

// Home's feed lists only what the member subscribes to: a thread posted elsewhere stands at its top,
// selected, through the feed's reloads while the cursor stays on it; the first page after the member
// moved off drops it.
TEST(ThreadPosted, AListThatDoesNotHoldItKeepsItOnTopWhileSelected) {
  auto board = std::make_shared<postedBoard>();
  board->holds = false;
  postedRig r(board);
  homePanes& hp = r.home();
  loadRows(*hp.sub);
  hp.sub->cursor = 2;
  hp.foc = 1;
  r.run->run(compose(r.m(), newDistrictList(r.m(), "kitchen", "Kitchen")));
  auto c = std::dynamic_pointer_cast<composer>(r.m().overlay.share());
  ASSERT_NE(c, nullptr);
  auto t = std::make_shared<client::Thread>(postedBoard::posted(kNew));
  t->UnreadCount = 1;  // as the board counts the author's own thread
  r.run->feed(composeDoneMsg{.c = c->id(), .mode = modeThread, .thread = t});
  threadList& l = *hp.sub;
  EXPECT_EQ(ids(l), (std::vector<int64_t>{kNew, 1, 2, 3})) << "at once, before the reload";
  EXPECT_EQ(l.selectedID(), kNew);
  r.run->settle();
  ASSERT_EQ(std::ranges::count(board->calls(), std::string("Feed")), 1) << "the feed reloaded";
  EXPECT_EQ(ids(l), (std::vector<int64_t>{kNew, 1, 2, 3}));
  EXPECT_EQ(l.selectedID(), kNew);
  // Back on the list, a later load keeps it while the member stays on it.
  r.run->send(key("esc"));
  ASSERT_EQ(r.m().focus, paneList);
  r.run->run(refreshList(r.m(), l, true));
  EXPECT_EQ(ids(l), (std::vector<int64_t>{kNew, 1, 2, 3}));
  EXPECT_EQ(l.selectedID(), kNew);
  EXPECT_EQ(l.rows.front().Unread, 0) << "not new to its author";
  r.run->send(key("j"));
  r.run->run(refreshList(r.m(), l, true));
  EXPECT_EQ(ids(l), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(l.selectedID(), 1) << "the row the member moved to";
}

// A row the member picks meanwhile stays selected, whether or not the reload holds the new thread;
// a filter that would hide the new thread goes.
TEST(ThreadPosted, TheMembersOwnChoiceMeanwhileStands) {
  for (const bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "the reload holds it" : "the reload does not hold it");
    auto board = std::make_shared<postedBoard>();
    board->holds = holds;
    postedRig r(board);
    auto list = newDistrictList(r.m(), "garden", "Garden");
    list->filter = "thread";
    threadList* l = r.startOn(list);
    auto c = std::dynamic_pointer_cast<composer>(r.m().overlay.share());
    ASSERT_NE(c, nullptr);
    r.run->feed(composeDoneMsg{
        .c = c->id(), .mode = modeThread, .thread = std::make_shared<client::Thread>(postedBoard::posted(kNew))});
    EXPECT_EQ(l->filter, "");
    EXPECT_EQ(l->selectedID(), kNew);
    l->cursor = 2;
    r.run->settle();
    EXPECT_EQ(ids(*l), holds ? (std::vector<int64_t>{1, kNew, 2, 3}) : (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(l->selectedID(), 2);
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
