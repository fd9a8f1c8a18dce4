// Keyed refreshes, loads in both halves, live event routing and read marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "client/errors.hpp"
#include "tui/core/live.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using client::testkit::FakeAPI;

// A fake whose notes carry the arguments of a read mark, so a test can tell which mark was sent
// and not just that one was.
struct counting : FakeAPI {
  Result<client::UnreadCounts> Unread(const Context&) override {
    note("Unread");
    return client::UnreadCounts{};
  }
  Result<client::ReadState> PutReadState(const Context& c, std::string_view kind, int64_t id, int64_t last) override {
    // Kind, id and last post go into the note in that order: a mark on thread 9 up to post 8 reads
    // "PutReadState thread 9 8".
    note("PutReadState " + std::string(kind) + " " + std::to_string(id) + " " + std::to_string(last));
    // The note is already taken at this point, so a call on an ended context, like a refused one,
    // fails but still counts as made.
    if (c.Done()) return std::unexpected(errors::Fail("context ended"));
    if (refuse) return std::unexpected(client::testkit::Unreachable("PutReadState"));
    return client::ReadState{};
  }
  bool refuse = false;
};

// Matches the whole note, so asking for thread 9 at post 8 does not count a mark at post 80.
int count(const std::vector<std::string>& calls, std::string_view op) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), op));
}

TEST(Refresh, AsksWhileInFlightCollapseIntoOneMoreFetch) {
  auto api = std::make_shared<counting>();
  rig r({}, api);
  Model& m = r.m();
  term::Cmd first = refreshUnread(m);
  ASSERT_TRUE(first);
  // Ten asks are made and only one more fetch may follow: the wait is kept as a flag, not as a
  // queue with one entry per ask.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(refreshUnread(m)) << "in flight: queued, no command";
  EXPECT_TRUE(refresherOf(m, "unread")->again);
  r.run->run(first);
  EXPECT_EQ(count(api->calls(), "Unread"), 2) << "one more fetch after the first answer";
  const refresher* rf = refresherOf(m, "unread");
  EXPECT_FALSE(rf->inflight);
  EXPECT_FALSE(rf->again);
  // Counts cycles, not asks: eleven asks gave the first fetch and one more.
  EXPECT_EQ(rf->started, 2);
}

// Each kind of key reaches the subsystem that registered it; an unknown kind asks nothing.
TEST(Refresh, KeysReachTheirOwners) {
  rig r;
  // Only the refresher's record matters here, so the commands are dropped unrun. A key such as
  // "conv:4" carries an id after its kind and is recorded under the full key.
  for (const char* key : {"subs", "notices", "mail", "conv:4", "unread", "acts", "who"}) {
    (void)refreshKey(r.m(), key);
    EXPECT_NE(refresherOf(r.m(), key), nullptr) << key;
  }
  (void)refreshKey(r.m(), "nope:1");
  EXPECT_EQ(refresherOf(r.m(), "nope:1"), nullptr);
}

TEST(Refresh, QueuedCycleTakesTheLatestBuilderAndTheOredReplace) {
  rig r;
  Model& m = r.m();
  std::vector<std::string> ran;
  // The name is noted when a cycle calls the builder, not when the refresh is asked for, so the
  // list shows which builders really ran and with what replace value.
  auto builder = [&](std::string name) {
    return [&ran, name](bool replace) -> term::Cmd {
      ran.push_back(name + (replace ? "+replace" : ""));
      return []() -> term::Msg { return {}; };
    };
  };
  // The first ask starts at once and notes "a". While it is in flight, b asks with replace and c
  // without: c is the later builder, and true or false gives true, so the queued cycle notes
  // "c+replace" and b never runs.
  term::Cmd first = refresh(m, "k", false, builder("a"));
  EXPECT_FALSE(refresh(m, "k", true, builder("b")));
  EXPECT_FALSE(refresh(m, "k", false, builder("c")));
  r.run->run(first);  // an answer without a message still starts the queued cycle
  EXPECT_THAT(ran, ElementsAre("a", "c+replace"));
  EXPECT_FALSE(refresherOf(m, "k")->replace) << "spent by the cycle";

  // A builder with nothing to fetch leaves the key idle: the next ask starts at once.
  EXPECT_FALSE(refresh(m, "idle", false, [](bool) { return term::Cmd{}; }));
  // With an empty command no answer would ever come to end the cycle, so a key left in flight here
  // would queue every later ask for good.
  EXPECT_FALSE(refresherOf(m, "idle")->inflight);
  EXPECT_TRUE(refresh(m, "idle", false, builder("d")));
}

// The two halves of a load, delivered to a thread list in the order the test chooses.
struct halves {
  // Runs the halves by hand instead of through the runner, so nothing reaches a list until the
  // test passes it on. The command must produce a batch. Results keep the batch's order, the saved
  // half before the fresh one.
  std::vector<term::Msg> run(term::Cmd c) {
    std::vector<term::Msg> out;
    term::Msg b = c();
    for (auto& h : b.as<term::BatchMsg>()->cmds) {
      // An empty message is how a half says it has nothing to report, and it is left out; the size
      // of the result is therefore the number of halves that answered.
      if (term::Msg msg = h(); msg) out.push_back(std::move(msg));
    }
    return out;
  }
};

client::ThreadPage threadPage(std::initializer_list<int64_t> ids) {
  client::ThreadPage p;
  for (int64_t id : ids) {
    client::ThreadSummary t;
    t.ID = id;
    p.Threads.push_back(t);
  }
  return p;
}

TEST(Load, AnswerOrderOfTheTwoHalves) {
  using entry = cache::Entry<client::ThreadPage>;
  // The uid and gen are those of the list made below, so the messages are addressed to that list
  // and its current load.
  auto wrap = [](entry e, Error err, bool fresh) -> term::Msg {
    return listMsg{.uid = 1, .gen = 1, .page = std::move(e.Value), .fresh = fresh, .offline = e.Offline, .err = std::move(err)};
  };
  auto saved = [] { return std::optional<entry>(entry{.Value = threadPage({1}), .FromCache = true}); };
  auto nothing = [] { return std::optional<entry>(); };
  // The board's page has one row more than the saved one, so the row count tells which copy the
  // list holds: 1 for saved, 2 for fresh.
  auto up = [] { return Result<entry>(entry{.Value = threadPage({1, 2})}); };
  // Two ways of being offline: this one succeeds with the saved page and the Offline mark, while
  // the next fails with an error because there is no page to give.
  auto offline = [] { return Result<entry>(entry{.Value = threadPage({1}), .FromCache = true, .Offline = true}); };
  auto down = [] { return Result<entry>(std::unexpected(client::testkit::Unreachable("Feed"))); };

  rig r;
  auto list = std::make_shared<threadList>(1, listHome, "", "Home");
  list->gen = 1;
  auto msgs = halves{}.run(cachedThenFresh(saved, up, wrap));
  ASSERT_EQ(msgs.size(), 2u);
  // The fresh answer first; the saved copy after it changes nothing.
  list->update(r.m(), msgs[1]);
  // Were the late saved copy applied, the list would fall back from two rows to one.
  list->update(r.m(), msgs[0]);
  EXPECT_EQ(list->rows.size(), 2u);

  msgs = halves{}.run(cachedThenFresh(saved, offline, wrap));
  ASSERT_EQ(msgs.size(), 2u) << "offline with a saved copy: both halves answer";
  EXPECT_FALSE(msgs[0].as<listMsg>()->fresh);
  // Here fresh names the half that answered, not the origin of the rows: the same message is
  // marked offline and carries the saved page without an error.
  EXPECT_TRUE(msgs[1].as<listMsg>()->fresh);
  EXPECT_TRUE(msgs[1].as<listMsg>()->offline);
  EXPECT_FALSE(msgs[1].as<listMsg>()->err);

  msgs = halves{}.run(cachedThenFresh(nothing, down, wrap));
  ASSERT_EQ(msgs.size(), 1u) << "nothing saved: only the fresh half answers";
  EXPECT_TRUE(msgs[0].as<listMsg>()->fresh);
  EXPECT_TRUE(client::IsOffline(msgs[0].as<listMsg>()->err));
}

TEST(Load, ZoneListsWithoutTheCapabilityFailPlainly) {
  auto api = std::make_shared<FakeAPI>();
  rig r({}, api);
  auto msg = cmdZoneThreads(r.m(), 3, 1, "north", "hot", "")();
  ASSERT_TRUE(msg.is<listMsg>());
  EXPECT_EQ(msg.as<listMsg>()->err.text(), "zone lists are not available on this connection");
  // With a cursor as the last argument the failure is marked as a next page's; the call above,
  // with an empty one, asks for the first page.
  EXPECT_TRUE(cmdZoneThreads(r.m(), 3, 1, "north", "hot", "c2")().as<listMsg>()->more);
}

// Notes only the operation's name and answers with next to nothing, since the live tests ask which
// fetches happened and not what they brought.
struct routing : FakeAPI {
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts&) override {
    note("Feed");
    return client::ThreadPage{};
  }
  Result<client::UnreadCounts> Unread(const Context&) override {
    note("Unread");
    return client::UnreadCounts{};
  }
  Result<std::vector<client::DistrictActivity>> DistrictActivity(const Context&) override {
    note("DistrictActivity");
    return std::vector<client::DistrictActivity>{};
  }
  Result<client::PresenceList> Presence(const Context&) override {
    note("Presence");
    return client::PresenceList{};
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    note("Thread");
    client::Thread t;
    t.ID = id;
    t.Posts.resize(1);
    // The post's ID follows from the thread's, so thread 7 holds post 700.
    t.Posts[0].ID = id * 100;
    return t;
  }
};

template <class E>
client::Event eventOf(int64_t id, int64_t thread = 0) {
  E e;
  e.EventID = id;
  // Some events belong to no thread and have no ThreadID field. The check is made at compile time,
  // so one helper builds both kinds, and the thread argument is ignored where it has no place.
  if constexpr (requires { e.ThreadID; }) e.ThreadID = thread;
  return e;
}

TEST(Live, EventsReachTheirRefreshers) {
  struct row {
    client::Event ev;
    std::vector<std::string> calls;
  };
  // Each row pairs an event with the fetches it must cause, compared without regard to order. An
  // edit changes no counts and so asks only for the list, while a new post also asks for the
  // unread counts and the district activity.
  std::vector<row> table = {
      {eventOf<client::ThreadCreated>(1), {"Feed", "Unread", "DistrictActivity"}},
      {eventOf<client::PostCreated>(2, 7), {"Feed", "Unread", "DistrictActivity"}},
      {eventOf<client::PostEdited>(3, 7), {"Feed"}},
      {eventOf<client::PostDeleted>(4, 7), {"Feed", "DistrictActivity"}},
      {eventOf<client::PostModerated>(5, 7), {"Feed"}},
      {eventOf<client::DMMessage>(6), {"Unread"}},
      {client::Presence{}, {"Presence"}},
  };
  for (const auto& t : table) {
    auto api = std::make_shared<routing>();
    Deps d;
    d.Config.UI.Home = "classic";
    rig r(d, api);
    Model& m = r.m();
    // Puts the home list by hand into the state it has after its first load, so the event meets a
    // list that is loaded and idle.
    m.home->loaded = true;
    m.home->loading = false;
    // Calls made before the event are skipped by position, so only the event's own fetches are
    // compared.
    size_t before = api->calls().size();
    r.run->send(liveEventMsg{t.ev, true});
    auto calls = api->calls();
    EXPECT_THAT(std::vector(calls.begin() + static_cast<long>(before), calls.end()),
                ::testing::UnorderedElementsAreArray(t.calls))
        << "event index " << t.ev.index();
  }
}

// The classic home loaded, and thread 7 open and loaded in the reader; every read goes to the fake.
struct openThread {
  openThread() {
    Deps d;
    d.Config.UI.Home = "classic";
    d.Layer = std::make_shared<cache::Layer>(nullptr, std::make_shared<layerOver>(api));
    r = std::make_unique<rig>(d, api);
    Model& m = r->m();
    m.home->loaded = true;
    m.home->loading = false;
    newReader(m, threadRow{.ID = 7});
    // This direct call to Thread is noted by the fake as well, which is why a test calls fetched()
    // once and drops the result before it starts counting.
    r->run->send(threadMsg{.id = 7, .t = *api->Thread(Context::Background(), 7), .fresh = true});
  }
  // The fetches of each operation made since the last look.
  std::map<std::string, int> fetched() {
    auto calls = api->calls();
    std::map<std::string, int> n;
    for (size_t i = seen; i < calls.size(); ++i) ++n[calls[i]];
    // Moves the mark to the end, so the next look begins where this one stopped and no fetch is
    // reported twice.
    seen = calls.size();
    return n;
  }
  // Member initialisers run before the constructor's body, so the fake already exists when the
  // body builds the cache layer and the rig on it.
  std::shared_ptr<routing> api = std::make_shared<routing>();
  std::unique_ptr<rig> r;
  size_t seen = 0;
};

// The stream hands over one event at a time, and a near board answers each event's fetches before
// the next event comes, so nothing is ever in flight to merge with. A burst of any length still costs
// each key one fetch at once and one at the end of the live gap; after a quiet spell an event's
// fetches go at once again.
TEST(Live, ABurstOfEventsCostsEachKeyTwoFetches) {
  using namespace std::chrono_literals;
  openThread o;
  (void)o.fetched();
  // Every fifth event is a presence change and the others are new posts in thread 7, so 400 posts
  // and 100 presence changes compete for the five keys.
  for (int64_t i = 1; i <= 500; ++i) {
    o.r->run->send(liveEventMsg{i % 5 == 0 ? client::Event{client::Presence{}} : eventOf<client::PostCreated>(i, 7), true});
    // The events come 1 ms apart on the runner's clock, 500 ms in all. The burst has to fit inside
    // the live gap, or the closing fetch would already be counted in it.
    o.r->run->advance(1ms);
  }
  auto burst = o.fetched();
  // Presence is first asked for by the fifth event, at 4 ms, so its gap ends last. A whole gap
  // counted from the end of the burst passes the end of every key's gap.
  o.r->run->advance(liveGap);
  auto after = o.fetched();
  for (const char* op : {"Feed", "Thread", "Unread", "DistrictActivity", "Presence"}) {
    EXPECT_EQ(burst[op], 1) << op << ": the first event's fetch goes at once";
    EXPECT_EQ(after[op], 1) << op << ": the rest of the burst, once, at the gap's end";
  }

  o.r->run->advance(5s);
  // A new post does not touch presence, so four of the five keys are fetched and Presence is
  // missing from the expected calls.
  o.r->run->send(liveEventMsg{eventOf<client::PostCreated>(501, 7), true});
  EXPECT_THAT(o.fetched(), ::testing::UnorderedElementsAre(::testing::Pair("Feed", 1), ::testing::Pair("Thread", 1),
                                                            ::testing::Pair("Unread", 1), ::testing::Pair("DistrictActivity", 1)));
}

TEST(Live, SeenAndLogFollowContentEventsOnly) {
  rig r;
  Model& m = r.m();
  // One event more than the log keeps: the counter goes on to 4097 while the log stays at 4096.
  // The presence event that follows changes neither.
  for (int64_t id = 1; id <= 4097; ++id) onLiveEvent(m, eventOf<client::DMMessage>(id));
  onLiveEvent(m, client::Presence{});
  EXPECT_EQ(m.liveSeen, 4097);
  EXPECT_EQ(m.liveLog.size(), 4096u);
}

TEST(Live, StateChangesRefreshOnReconnectOnly) {
  using S = client::LiveStatus;
  auto api = std::make_shared<routing>();
  rig r({}, api);
  Model& m = r.m();
  // Applies one state, runs the command it gives and returns only the calls made since, so each
  // step is judged apart from the ones before it.
  auto refreshed = [&](S s) {
    size_t before = api->calls().size();
    r.run->run(onLiveState(m, s, {}));
    auto calls = api->calls();
    return std::vector(calls.begin() + static_cast<long>(before), calls.end());
  };
  EXPECT_TRUE(refreshed(S::Connecting).empty());
  EXPECT_TRUE(refreshed(S::Live).empty()) << "the first connection refreshes nothing";
  refreshed(S::Reconnecting);
  // The same Live state that refreshed nothing the first time does so now, because a lost
  // connection lies in between and events may have been missed.
  EXPECT_THAT(refreshed(S::Live), ElementsAre("Presence", "DistrictActivity", "Unread"));
  EXPECT_EQ(liveLabel(m), "");
}

TEST(Live, AuthFailureEndsWithOneNotice) {
  rig r;
  Model& m = r.m();
  onLiveRun(m, errors::Make<client::AuthError>(errors::New("refused")));
  EXPECT_EQ(m.status.text, "Live updates stopped. Please restart nuvrel.");
  EXPECT_TRUE(m.liveFailed);
}

TEST(Live, ShutdownWaitIsBounded) {
  rig r;
  Model& m = r.m();
  // Nobody closes this signal, and the started flag tells stopLive that there is a stream to wait
  // for, so only the time limit can end the wait.
  m.liveDone = std::make_shared<oneShot>();
  m.liveStarted->store(true);
  auto t0 = std::chrono::steady_clock::now();
  stopLive(m, std::chrono::milliseconds(50));  // a stream that never stops
  // The limit is far above the 50 ms asked for, so a slow machine does not fail the test while an
  // endless wait still would.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(ReadState, WindowAroundTheSelection) {
  std::vector<readRow> rows;
  // IDs run one ahead of the index: index 0 holds ID 1 and index 449 holds ID 450.
  for (int i = 0; i < 450; ++i) rows.push_back({i + 1, 0});
  rows[399].aq = 2;  // an agents' answer row is never the mark
  int shown = 0;
  // The shown count comes back as 400, so index 399 is the last row in the window. It holds ID 400
  // but is an answer row, so the mark falls on the row before it, ID 399.
  EXPECT_EQ(lastReadIn(rows, 230, shown, 200), 399);
  EXPECT_EQ(shown, 400);
  shown = 0;
  // A window size of 0 asks for the default: indexes 0 to 199 are in view and the last of them
  // holds ID 200.
  EXPECT_EQ(lastReadIn(rows, 10, shown, 0), 200) << "the default window is 200";
}

TEST(ReadState, DebounceRetryBlockAndMasking) {
  auto api = std::make_shared<counting>();
  Deps d;
  d.ReadDebounce = std::chrono::milliseconds(500);
  d.Config.UI.ScreensaverMinutes = 0;  // no idle timer among the ones counted
  rig r(d, api);
  Model& m = r.m();
  r.run->run(markRead(m, "thread", 9, 5));
  // The second mark comes within the 500 ms wait and takes the first one's place, so post 8 is
  // sent and post 5 never is.
  r.run->run(markRead(m, "thread", 9, 8));
  EXPECT_EQ(r.run->ticksWaiting(), 1) << "one timer for both marks";
  r.run->advance(std::chrono::milliseconds(500));
  EXPECT_EQ(count(api->calls(), "PutReadState thread 9 8"), 1);
  EXPECT_EQ(count(api->calls(), "PutReadState thread 9 5"), 0);
  EXPECT_FALSE(markRead(m, "thread", 9, 8)) << "never the same mark twice";

  // The mark stands at post 8. A row whose last post is 8 has nothing newer and shows 0 unread;
  // the next row ends at post 12, beyond the mark, and keeps its 3.
  threadRow row{.ID = 9, .Unread = 3, .LastPost = 8};
  maskRead(m, row);
  EXPECT_EQ(row.Unread, 0);
  threadRow newer{.ID = 9, .Unread = 3, .LastPost = 12};
  maskRead(m, newer);
  EXPECT_EQ(newer.Unread, 3);

  api->refuse = true;
  r.run->run(markRead(m, "dm", 4, 20));  // a conversation mark goes at once
  EXPECT_EQ(count(api->calls(), "PutReadState dm 4 20"), 1);
  EXPECT_FALSE(markRead(m, "dm", 4, 20)) << "blocked for 5 seconds after a failure";
  // The clock is set rather than advanced, because the block is a matter of comparing times.
  // Exactly 5 seconds after the failure the mark may go out again.
  r.run->clock().set(r.run->clock().now() + std::chrono::seconds(5));
  api->refuse = false;
  r.run->run(markRead(m, "dm", 4, 20));
  // The refused attempt was noted too, so the good one makes it two.
  EXPECT_EQ(count(api->calls(), "PutReadState dm 4 20"), 2);
}

TEST(ReadState, PendingMarksGoOutAfterCancel) {
  auto api = std::make_shared<counting>();
  Deps d;
  // Copies of a context share their cancellation: ending this one later also ends the one handed
  // to the model.
  Context service = Context::Background().WithCancel();
  d.Ctx = service;
  rig r(d, api);
  Model& m = r.m();
  // The commands are dropped, so no debounce timer ever runs and all three marks are still pending
  // when the context ends.
  for (int64_t id : {1, 2, 3}) (void)markRead(m, "thread", id, 10);
  service.Cancel();
  flushReadWait(m, std::chrono::seconds(3));
  for (std::string id : {"1", "2", "3"}) EXPECT_EQ(count(api->calls(), "PutReadState thread " + id + " 10"), 1);
  EXPECT_EQ(heldMark(m, {"thread", 1}), 0) << "nothing left pending, nothing recorded as sent";
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

// Drives waitLive one call at a time. Each call returns a single message, which names the reason
// it woke: a state, an event, or the end of the stream.
TEST(Live, PumpTakesWhateverIsReadyAndEndsOnCloseOrCancel) {
  // The states queue has room for 16, so a state can be put with nobody waiting. The events queue
  // has none, so a send needs a receiver and has to come from another thread.
  client::LiveQueue<client::LiveState> states(16);
  client::LiveQueue<client::Event> events(0);
  // Supplies the state carried by the end message, which is why that message reports Offline below
  // although the last state put in the queue was Live.
  auto current = [] { return client::LiveState{client::LiveStatus::Offline, {}}; };
  Context c = Context::Background().WithCancel();

  states.PutDropOldest({client::LiveStatus::Live, {}});
  EXPECT_TRUE(waitLive(states, events, c, current).is<liveStateMsg>());

  // An event handed over while the pump waits wakes it; the sender returns once it was taken.
  std::jthread sender([&] { (void)events.Send(Context::Background(), eventOf<client::DMMessage>(7)); });
  term::Msg got = waitLive(states, events, c, current);
  ASSERT_TRUE(got.is<liveEventMsg>());
  // An event that came through the queue is not marked as injected.
  EXPECT_FALSE(got.as<liveEventMsg>()->injected);
  sender.join();

  // The cancel may land before the wait begins or during it; the pump has to end in both cases, so
  // the test needs no timing.
  std::jthread canceller([&] { c.Cancel(); });
  got = waitLive(states, events, c, current);
  ASSERT_TRUE(got.is<liveEndedMsg>());
  EXPECT_EQ(got.as<liveEndedMsg>()->st.Status, client::LiveStatus::Offline);

  events.Close();
  // A new context is used because the earlier one is already cancelled and would end the wait by
  // itself; here only the closed queue can.
  EXPECT_TRUE(waitLive(states, events, Context::Background(), current).is<liveEndedMsg>()) << "a closed queue ends it";
}

}  // namespace
}  // namespace nuvrel::tui::testing
