// The live stream against the test board over a real WebSocket, with a clock the test moves.
#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "client/live.hpp"
#include "client_live/fake_clock.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"
#include "testutil/connect_proxy.hpp"

namespace nuvrel::client {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;

// Runs one live stream per test on a thread of its own, while two collectors drain its event and
// state queues on theirs. That leaves the test thread free to emit on the board, move the clock
// and wait for what should follow. A typical test prepares the board and the stored position,
// calls start() and waitLive(), provokes something, waits for the resulting state or sleep, and
// then advances the clock by that same sleep. The fixture's position store outlives a stop(), so a
// second start() in the same test resumes where the first stream left off.
class memoryStore final : public PositionStore {
 public:
  std::pair<int64_t, bool> LastEventID() override {
    std::lock_guard lock(mu_);
    return {id_, have_};
  }
  // Counts calls, not changes: storing the same id again still raises writes_, and so does a test
  // that seeds the position itself.
  Status SetLastEventID(int64_t id) override {
    std::lock_guard lock(mu_);
    id_ = id;
    have_ = true;
    ++writes_;
    cv_.notify_all();
    return {};
  }
  // The count runs from construction, so a caller interested in new writes takes Writes() first
  // and waits for that plus n.
  bool WaitWrites(int n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 20s, [&] { return writes_ >= n; });
  }
  int Writes() {
    std::lock_guard lock(mu_);
    return writes_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int64_t id_ = 0;
  bool have_ = false;
  int writes_ = 0;
};

// Collects what comes out of a queue on a thread of its own.
template <class T>
class collector {
 public:
  explicit collector(LiveQueue<T>& q)
      : thread_([this, &q] {
          // Recv yields nothing once the queue is closed, and that ends the loop and sets closed_.
          // Until then the thread blocks here, so a collector can be destroyed only after its
          // queue has closed.
          while (auto v = q.Recv()) {
            {
              // The hold is checked after Recv has taken an item, so a held collector keeps one
              // item in hand besides those waiting in the queue. Release the hold before
              // destroying the collector, or the thread stays in this wait and the join never
              // ends.
              std::unique_lock lock(mu_);
              cv_.wait(lock, [&] { return !held_; });
            }
            std::lock_guard lock(mu_);
            got_.push_back(std::move(*v));
            cv_.notify_all();
          }
          std::lock_guard lock(mu_);
          closed_ = true;
          cv_.notify_all();
        }) {}
  // The predicate sees the whole history, so something that happened before the call counts too.
  // It runs with mu_ held and must not call back into the collector, as the mutex is not
  // recursive.
  bool Wait(const std::function<bool(const std::vector<T>&)>& pred) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 20s, [&] { return pred(got_); });
  }
  bool WaitClosed() {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 20s, [&] { return closed_; });
  }
  std::vector<T> Got() {
    std::lock_guard lock(mu_);
    return got_;
  }
  // While held, what was taken last is not kept and nothing more is taken: a stalled consumer.
  void Hold(bool held) {
    std::lock_guard lock(mu_);
    held_ = held;
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<T> got_;
  bool closed_ = false;
  bool held_ = false;
  // Declared last because the thread uses the members above as soon as it starts. It is also
  // destroyed first, which joins it while they still exist.
  std::jthread thread_;
};

// Counts over the whole history rather than looking at the latest state: a stream that went live
// and then dropped still has one Live. Waiting for a second connection therefore means asking for
// n = 2.
bool hasStatus(const std::vector<LiveState>& s, LiveStatus want, int n = 1) {
  return std::count_if(s.begin(), s.end(), [&](const LiveState& x) { return x.Status == want; }) >= n;
}

std::vector<int64_t> ids(const std::vector<Event>& evs) {
  std::vector<int64_t> out;
  for (const auto& e : evs) out.push_back(EventID(e));
  return out;
}

class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start().value();
    key = keystore::GenerateEphemeral().value();
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
    client = New(board->URL(), "ana", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
  }

  void TearDown() override { stop(); }

  // Starts a stream with the fake clock and a fixed jitter (every first wait is 0.75 s).
  void start(std::shared_ptr<PositionStore> s = nullptr, LiveOptions o = {}) {
    // Client, Store, Clock and Rand are overwritten here, so a test sets just the other options,
    // such as Inbox. After an earlier start(), call stop() first: the old collectors still read
    // the old stream's queues.
    o.Client = client;
    o.Store = s ? s : store;
    o.Clock = clock;
    // With this draw a second failure soon after the first waits 1.5 s, which is why later steps
    // in some tests wait for 1500ms.
    o.Rand = [] { return 0.5; };
    live = NewLive(std::move(o));
    ctx = Context::Background().WithCancel();
    events = std::make_unique<collector<Event>>(live->Events());
    states = std::make_unique<collector<LiveState>>(live->State());
    // Started last, since the thread reads live and ctx through this and the collectors should
    // already be draining.
    runner = std::jthread([this] { result = live->Run(ctx); });
  }

  // The order matters: cancelling lets Run return, the join waits for that, and the queues Run
  // closes let the collector threads finish when they are reset. A second call does no harm, so a
  // test may stop by itself before TearDown does.
  void stop() {
    ctx.Cancel();
    if (runner.joinable()) runner.join();
    events.reset();
    states.reset();
  }

  bool waitLive(int n = 1) {
    return states->Wait([n](const auto& s) { return hasStatus(s, LiveStatus::Live, n); });
  }
  // The text of the n-th reconnecting state.
  std::string reconnectReason(int n = 1) {
    // Gives up after 20 s of real time with "none", so a test that accepts more than one reason
    // just compares against that word.
    if (!states->Wait([n](const auto& s) { return hasStatus(s, LiveStatus::Reconnecting, n); })) return "none";
    int seen = 0;
    for (const auto& s : states->Got()) {
      // The counter moves only on reconnecting states, because && skips it for the others. In
      // Live, Reconnecting, Live, Reconnecting, n = 2 picks the fourth entry.
      if (s.Status == LiveStatus::Reconnecting && ++seen == n) return s.Err.text();
    }
    return "none";
  }

  // The error of the n-th reconnecting state.
  Error reconnectError(int n = 1) {
    if (!states->Wait([n](const auto& s) { return hasStatus(s, LiveStatus::Reconnecting, n); })) return {};
    int seen = 0;
    for (const auto& s : states->Got()) {
      if (s.Status == LiveStatus::Reconnecting && ++seen == n) return s.Err;
    }
    return {};
  }
  // No reconnect wait was slept (those are under 10 s; the hello, ping and pong waits are not).
  bool noReconnectWait() {
    auto sleeps = clock->Sleeps();
    return std::none_of(sleeps.begin(), sleeps.end(), [](Duration d) { return d < 10s; });
  }
  // Gives 0 for an error that is not an API error, including the empty one reconnectError returns
  // on a timeout, so a comparison with a real status fails cleanly.
  int statusOf(const Error& err) {
    const APIError* api = AsAPIError(err);
    return api != nullptr ? api->Status : 0;
  }

  std::unique_ptr<testboard::Board> board;
  keystore::KeyPtr key;
  std::shared_ptr<Client> client;
  // A test that loops over cases puts a new clock here before start(), so that sleeps recorded for
  // one case cannot satisfy the next.
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<memoryStore> store = std::make_shared<memoryStore>();
  std::shared_ptr<Live> live;
  Context ctx;
  // Written by the runner thread without a lock; read it only after joining runner.
  Error result;
  std::unique_ptr<collector<Event>> events;
  std::unique_ptr<collector<LiveState>> states;
  std::jthread runner;
};

// Carries no event_id, so the board gives it the next one in its log.
nlohmann::json postCreated(int64_t thread = 1) {
  return {{"kind", "post_created"}, {"thread_id", thread}, {"post_id", 1}};
}

TEST_F(LiveTest, FirstRunStartsAtTheBoardsPresent) {
  for (int i = 0; i < 5; ++i) board->Live().Emit(postCreated());
  start();
  ASSERT_TRUE(waitLive());
  EXPECT_TRUE(events->Got().empty());
  // Checked without waiting: the position has to be stored by the time the stream reports Live.
  EXPECT_EQ(store->LastEventID(), std::make_pair(int64_t(5), true));

  const int64_t id = board->Live().Emit({{"kind", "thread_created"}, {"thread_id", 9}, {"title", "Hi"}});
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  const auto got = events->Got();
  const auto* t = std::get_if<ThreadCreated>(&got[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->EventID, id);
  EXPECT_EQ(t->Title, "Hi");
  // The catch-up read always names its position.
  EXPECT_TRUE(board->WaitForLog([](const auto& log) {
    return std::any_of(log.begin(), log.end(),
                       [](const auto& r) { return r.target == "/v1/events?limit=100&since=5"; });
  }));
}

TEST_F(LiveTest, CatchesUpFromTheStoredPosition) {
  // Puts the board's newest id at 500, so the twenty events below become 501 to 520.
  board->Live().ResetLog(500);
  for (int i = 0; i < 20; ++i) board->Live().Emit(postCreated());
  store->SetLastEventID(500);
  start();
  ASSERT_TRUE(waitLive());
  std::vector<int64_t> want;
  for (int64_t i = 501; i <= 520; ++i) want.push_back(i);
  // Being live does not mean the collector thread has taken everything yet, so the count is
  // awaited before the ids are compared.
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() >= 20; }));
  EXPECT_EQ(ids(events->Got()), want);
}

TEST_F(LiveTest, ResyncsToTheBoardsPositionWhenItsLogWasReset) {
  board->Live().ResetLog(100);
  // 900 lies ahead of the board's newest id, 100, so there is nothing to catch up from. The stream
  // hands over one ResyncAll with the board's position and stores that position at once.
  store->SetLastEventID(900);
  start();
  ASSERT_TRUE(waitLive());
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  EXPECT_EQ(std::get<ResyncAll>(events->Got()[0]).LastEventID, 100);
  EXPECT_EQ(store->LastEventID().first, 100);
  // It goes on from there.
  board->Live().Emit(postCreated());
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() == 2; }));
  EXPECT_EQ(EventID(events->Got()[1]), 101);
}

TEST_F(LiveTest, ResyncsWhenTheCatchUpIsTooOld) {
  for (int i = 0; i < 50; ++i) board->Live().Emit(postCreated());
  board->Live().Forget(40);
  // Position 10 is older than what the board still has after Forget(40). The resync names the
  // newest id, 50, and not the point up to which events were dropped.
  store->SetLastEventID(10);
  start();
  ASSERT_TRUE(waitLive());
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  EXPECT_EQ(std::get<ResyncAll>(events->Got()[0]).LastEventID, 50);
}

TEST_F(LiveTest, FarAheadIdIsConfirmedThroughTheCatchUpRead) {
  board->Live().Emit(postCreated());
  start();
  ASSERT_TRUE(waitLive());
  // Known to the board's log: handed over after the check.
  board->Live().Emit({{"kind", "mod_notice"}, {"event_id", 5001}, {"post_id", 3}});
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  EXPECT_EQ(EventID(events->Got()[0]), 5001);
  EXPECT_TRUE(board->WaitForLog([](const auto& log) {
    return std::any_of(log.begin(), log.end(), [](const auto& r) { return r.target == "/v1/events?limit=1&since=1"; });
  }));

  // Beyond the board's newest id: refused, and the connection starts over.
  board->Live().SendRaw(nlohmann::json{{"kind", "post_created"}, {"event_id", 20000}}.dump());
  EXPECT_EQ(reconnectReason(), "live: unexpected frame from server");
  clock->WaitSleep(750ms);
  clock->Advance(750ms);
  ASSERT_TRUE(waitLive(2));
  EXPECT_EQ(ids(events->Got()), std::vector<int64_t>{5001});
}

TEST_F(LiveTest, DuplicatesAndUnknownKindsAreNotHandedOver) {
  start();
  ASSERT_TRUE(waitLive());
  // An unknown kind is not handed over but still moves the position to 77. That makes the next
  // frame a duplicate and gives the later post id 78.
  board->Live().Emit({{"kind", "something_new"}, {"event_id", 77}});
  board->Live().SendRaw(nlohmann::json{{"kind", "post_created"}, {"event_id", 77}}.dump());  // at the position now
  // Serves as a marker: frames arrive in order, so if this is the first event out, the two before
  // it were dropped.
  board->Live().Presence(nlohmann::json::array({{{"handle", "bo"}, {"class", "member"}}}), nlohmann::json::array());
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  board->Live().Emit(postCreated());
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() == 2; }));
  const auto got = events->Got();
  const auto* p = std::get_if<Presence>(&got[0]);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->On.size(), 1u);
  EXPECT_EQ(p->On[0].Handle, "bo");
  EXPECT_EQ(EventID(got[1]), 78);
}

TEST_F(LiveTest, KeepaliveIntervalIsClamped) {
  struct row {
    std::optional<int64_t> seconds;
    Duration interval;
  };
  // 3 is raised to the 5 s minimum, 1000 is cut to the 300 s maximum, and no value gives 30 s.
  for (const row& r : {row{3, 5s}, row{1000, 300s}, row{std::nullopt, 30s}}) {
    board->Live().SetKeepalive(r.seconds);
    clock = std::make_shared<FakeClock>();
    start();
    ASSERT_TRUE(waitLive());
    EXPECT_TRUE(clock->WaitSleep(r.interval)) << r.interval.count();
    stop();
  }
}

TEST_F(LiveTest, UnansweredPingEndsTheConnection) {
  board->Live().SetKeepalive(60);
  board->Live().SetSilent(true);
  start();
  ASSERT_TRUE(waitLive());
  // The sleep must have begun before the clock moves, because its wake time is counted from the
  // clock at its start. Begun after the advance, it would wake at 120 s instead of 60 and the ping
  // would never go out here.
  ASSERT_TRUE(clock->WaitSleep(60s));
  clock->Advance(60s);
  ASSERT_TRUE(clock->WaitSleep(10s, 2));  // the hello's limit, then the ping's
  clock->Advance(10s);
  EXPECT_EQ(reconnectReason(), "live: no answer to ping");
}

TEST_F(LiveTest, LateOrWrongHelloReconnects) {
  board->Live().SetHello("");
  start();
  ASSERT_TRUE(clock->WaitSleep(10s));
  clock->Advance(10s);
  EXPECT_NE(reconnectReason(1).find("no hello"), std::string::npos);

  // Set while the stream is still waiting, so the connection released by the advance below already
  // gets this hello.
  board->Live().SetHello(R"({"kind":"presence"})");
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  EXPECT_EQ(reconnectReason(2), "live: unexpected frame from server");

  board->Live().SetHello(std::nullopt);
  // The wait has doubled because neither connection so far got as far as Live.
  ASSERT_TRUE(clock->WaitSleep(1500ms));
  clock->Advance(1500ms);
  EXPECT_TRUE(waitLive());
}

TEST_F(LiveTest, RefusedTokenSignsInAgainOnceThenGivesUp) {
  board->AddFault(testboard::Fault::Refuse(401, "invalid_token", "sign in again").On("GET", "/v1/live").Times(1));
  start();
  ASSERT_TRUE(waitLive());
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 2u);  // the first sign-in, then one more
  EXPECT_TRUE(noReconnectWait());
  stop();

  // With two refusals the new sign-in is refused as well, and that ends the stream for good
  // instead of starting another round.
  board->AddFault(testboard::Fault::Refuse(401, "invalid_token", "sign in again").On("GET", "/v1/live").Times(2));
  start();
  // No cancel is needed because Run returns by itself. The join also makes result readable and
  // leaves the later stop() with nothing to join.
  runner.join();
  EXPECT_EQ(result.text(), "live connection refused: authentication failed");
  EXPECT_NE(errors::as<AuthError>(result), nullptr);
  EXPECT_EQ(live->Current().Status, LiveStatus::Offline);
}

TEST_F(LiveTest, HonoursRetryAfterUpToTheCap) {
  struct row {
    const char* retryAfter;
    Duration wait;
  };
  // 20 s is under the cap and used as it is; 3600 s is cut to 60 s. The match is exact, so the
  // jitter is not applied to a wait the server asked for.
  for (const row& r : {row{"20", 20s}, row{"3600", 60s}}) {
    board->ClearFaults();
    board->AddFault(testboard::Fault::Reply(503, "down", "text/plain")
                        .WithHeader("Retry-After", r.retryAfter)
                        .On("GET", "/v1/live")
                        .Times(1));
    clock = std::make_shared<FakeClock>();
    start();
    EXPECT_TRUE(clock->WaitSleep(r.wait)) << r.retryAfter;
    EXPECT_NE(reconnectReason().find("503"), std::string::npos);
    clock->Advance(r.wait);
    EXPECT_TRUE(waitLive());
    stop();
  }
}

TEST_F(LiveTest, CloseCodesAndOversizedMessages) {
  start();
  ASSERT_TRUE(waitLive());
  // Close codes from 4000 up carry an HTTP status: 4403 less 4000 is reported as 403.
  board->Live().CloseAll(4403, "forbidden");
  EXPECT_EQ(reconnectReason(1), "server error 403 forbidden: forbidden");
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  ASSERT_TRUE(waitLive(2));

  board->Live().SendRaw(
      nlohmann::json{{"kind", "post_created"}, {"event_id", 1}, {"title", std::string(70000, 'x')}}.dump());
  EXPECT_EQ(reconnectReason(2), "websocket: message longer than 65536 bytes");
  // The stream was live in between, but no time passed on the fake clock meanwhile, so the wait
  // goes on growing from 750ms to 1.5 s.
  ASSERT_TRUE(clock->WaitSleep(1500ms));
  clock->Advance(1500ms);
  ASSERT_TRUE(waitLive(3));

  // A resync request on a connection that is already live counts as a wrong frame. It ends the
  // connection and produces no ResyncAll.
  board->Live().AskResync();
  EXPECT_EQ(reconnectReason(3), "live: unexpected frame from server");
  EXPECT_TRUE(events->Got().empty());
}

// Servers often reset the connection right after their close frame: the code still counts.
TEST_F(LiveTest, CloseCodeCountsWhenTheConnectionIsResetRightAfter) {
  start();
  ASSERT_TRUE(waitLive());
  board->Live().CloseThenResetAll(4429, "slow down");
  EXPECT_EQ(statusOf(reconnectError(1)), 429) << reconnectError(1).text();
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  ASSERT_TRUE(waitLive(2));

  // A refused sign-in: signs in again and reconnects at once, no wait.
  const auto signIns = board->Count("POST", "/v1/auth/verify");
  board->Live().CloseThenResetAll(4401, "token expired");
  EXPECT_EQ(statusOf(reconnectError(2)), 401) << reconnectError(2).text();
  // The clock is not moved here, so reaching Live shows that no wait was slept.
  ASSERT_TRUE(waitLive(3));
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), signIns + 1);

  // 1008 is a refused sign-in too; a connection live for 30 s has cleared the earlier strike.
  clock->Advance(30s);
  board->Live().CloseAll(1008, "policy");
  ASSERT_TRUE(waitLive(4));
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), signIns + 2);
  // There were three drops but one ordinary wait, the one after 4429; both refused sign-ins
  // reconnected at once.
  const auto sleeps = clock->Sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 750ms), 1);
}

TEST_F(LiveTest, StalledConsumerDropsTheConnectionWhenTheInboxIsFull) {
  LiveOptions o;
  o.Inbox = 4;
  start(nullptr, o);
  ASSERT_TRUE(waitLive());
  events->Hold(true);
  // Ten events are more than the four inbox places and the one item the held collector has in hand
  // can take.
  for (int i = 0; i < 10; ++i) board->Live().Emit(postCreated());
  EXPECT_EQ(reconnectReason(), "live: consumer too slow, connection dropped");
  // Released before the reconnect, as the collector takes nothing more while held and the catch-up
  // could not be seen.
  events->Hold(false);
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  // Nothing is lost: the catch-up brings what the full inbox dropped.
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() >= 10; }));
  // The exact list also shows that events delivered before the drop are not repeated by the
  // catch-up.
  EXPECT_EQ(ids(events->Got()), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(LiveTest, FourthResyncInOneCatchUpEndsTheConnection) {
  for (int i = 0; i < 5; ++i) board->Live().Emit(postCreated());
  store->SetLastEventID(2);
  board->AddFault(testboard::Fault::Reply(
                      410, R"({"error":{"code":"resync_required","message":"gone","last_event_id":5}})")
                      .On("GET", "/v1/events*")
                      .Times(4));
  start();
  // The first three 410 answers are handed over as ResyncAll events; the fourth surfaces as the
  // connection's error. That uses up the fault, so the next connection goes live.
  EXPECT_EQ(statusOf(reconnectError()), 410);
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() >= 3; }));
  auto got = events->Got();
  ASSERT_EQ(got.size(), 3u);
  for (const auto& ev : got) EXPECT_EQ(std::get<ResyncAll>(ev).LastEventID, 5);
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  EXPECT_TRUE(waitLive());
}

TEST_F(LiveTest, RefusedTokenDuringTheCatchUpSignsInAgainAndReconnectsAtOnce) {
  // Refused twice: the request's own new sign-in does not help either.
  board->AddFault(testboard::Fault::Refuse(401, "invalid_token", "sign in again").On("GET", "/v1/events*").Times(2));
  start();
  EXPECT_EQ(statusOf(reconnectError()), 401);
  // Goes live without an advance, so the reconnect did not wait on the clock.
  ASSERT_TRUE(waitLive());
  // The first sign-in, then the request's own; the stream's new sign-in takes that newer token.
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 2u);
  EXPECT_TRUE(noReconnectWait());
}

// A refused handshake carries only the envelope's code, message and block details: a
// "rate_limited" body's retry_after_seconds without a Retry-After header is not a requested wait.
TEST_F(LiveTest, RefusedHandshakeWaitsOnlyForTheRetryAfterHeader) {
  board->AddFault(
      testboard::Fault::Reply(429, R"({"error":{"code":"rate_limited","message":"slow","retry_after_seconds":20}})")
          .On("GET", "/v1/live")
          .Times(1));
  start();
  EXPECT_EQ(statusOf(reconnectError()), 429);
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  EXPECT_TRUE(waitLive());
  const auto sleeps = clock->Sleeps();
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), Duration(20s)), 0);
}

TEST_F(LiveTest, CutInTheMiddleOfABurstLosesAndRepeatsNothing) {
  start();
  ASSERT_TRUE(waitLive());
  const auto sent = board->Live().EmitBurst(1000, 400);
  EXPECT_NE(reconnectReason(), "none");
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() >= 1000; }));
  // One comparison covers loss, repeats and order, since sent holds the board's ids for the whole
  // burst.
  EXPECT_EQ(ids(events->Got()), sent);
  stop();

  // After a restart the last event handed over comes once more, and nothing else.
  const int64_t stored = store->LastEventID().first;
  // The stored position trails the last event handed over by one: 1000 events end at sent[999],
  // and sent[998] is stored. A consumer stopped while handling an event thus gets it again.
  EXPECT_EQ(stored, sent[998]);
  board->Live().Emit(postCreated());
  start();
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() >= 2; }));
  EXPECT_EQ(ids(events->Got()), (std::vector<int64_t>{sent[999], sent[999] + 1}));
}

// A cut while a long message is still being written ends that connection alone; the next one carries on.
TEST_F(LiveTest, CutWhileAMessageIsBeingWrittenReconnects) {
  start();
  ASSERT_TRUE(waitLive());
  // 8 MiB is also far over the 65536-byte message limit, so either the size or the cut may end the
  // connection first. The test therefore accepts any reason.
  board->Live().SendRaw(std::string(8 << 20, 'x'));
  board->Live().DropAll();
  EXPECT_NE(reconnectReason(), "none");
  ASSERT_TRUE(clock->WaitSleep(750ms));
  clock->Advance(750ms);
  ASSERT_TRUE(waitLive(2));
  const int64_t id = board->Live().Emit(postCreated());
  ASSERT_TRUE(events->Wait([](const auto& e) { return !e.empty(); }));
  EXPECT_EQ(ids(events->Got()), std::vector<int64_t>{id});
}

TEST_F(LiveTest, PositionIsStoredAtMostOncePerInterval) {
  start();
  ASSERT_TRUE(waitLive());
  // Going live has already stored a position, so the checks below compare with this baseline.
  const int before = store->Writes();
  for (int i = 0; i < 10; ++i) board->Live().Emit(postCreated());
  board->Live().Presence(nlohmann::json::array(),
                         nlohmann::json::array());  // handed over once the tenth event is done with
  ASSERT_TRUE(events->Wait([](const auto& e) { return e.size() == 11; }));
  // The first delivery stores what trails it (unchanged), and then nothing for a second.
  EXPECT_EQ(store->Writes(), before);
  // Makes the next write due. The eleventh event then triggers it, storing 10, the one before it.
  clock->Advance(1s);
  board->Live().Emit(postCreated());
  ASSERT_TRUE(store->WaitWrites(before + 1));
  EXPECT_EQ(store->LastEventID().first, 10);  // one event behind
  EXPECT_EQ(store->Writes(), before + 1);
}

TEST_F(LiveTest, CancellingDuringAWaitEndsAtOnceAndClosesBothQueues) {
  board->AddFault(testboard::Fault::Reply(503, "down", "text/plain").On("GET", "/v1/live"));
  start();
  ASSERT_TRUE(clock->WaitSleep(750ms));
  ctx.Cancel();
  // The clock never moves, so Run can return only because the cancel interrupts the sleep.
  runner.join();
  EXPECT_TRUE(errors::is(result, Canceled));
  EXPECT_TRUE(events->WaitClosed());
  EXPECT_TRUE(states->WaitClosed());
  EXPECT_EQ(states->Got().back().Status, LiveStatus::Offline);
  // Run returns Canceled, but the final Offline state carries no error: a cancel is not shown as a
  // failure.
  EXPECT_FALSE(states->Got().back().Err);
}

// Over TLS: the system's store (SSL_CERT_FILE) trusts the board's authority; a certificate for
// another name is refused and worded as a TLS failure.
TEST(LiveTLS, VerifiesThePeerAndItsName) {
  for (bool rightName : {true, false}) {
    testboard::Options opts{.tls = true};
    if (!rightName) opts.certNames = {"other.example"};
    auto board = testboard::Board::Start(opts).value();
    auto key = keystore::GenerateEphemeral().value();
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
    auto client = New(board->URL(), "ana", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
    ::setenv("SSL_CERT_FILE", board->CaFile().c_str(), 1);
    // The login is tried in both rounds, but its failure is accepted when the name is wrong.
    ASSERT_TRUE(client->Login(Context::Background()) || !rightName);

    auto clock = std::make_shared<FakeClock>();
    LiveOptions o;
    o.Client = client;
    o.Clock = clock;
    o.Rand = [] { return 0.5; };
    auto live = NewLive(std::move(o));
    const Context ctx = Context::Background().WithCancel();
    collector<LiveState> states(live->State());
    std::jthread runner([&] { live->Run(ctx); });
    if (rightName) {
      EXPECT_TRUE(states.Wait([](const auto& s) { return hasStatus(s, LiveStatus::Live); }));
    } else {
      ASSERT_TRUE(states.Wait([](const auto& s) { return hasStatus(s, LiveStatus::Reconnecting); }));
      // Nobody advances this clock, so the stream stays in its first reconnect wait and the last
      // state is still the one with the error.
      const Error err = states.Got().back().Err;
      EXPECT_NE(errors::as<NetError>(err), nullptr) << err.text();
    }
    ctx.Cancel();
    runner.join();
    ::unsetenv("SSL_CERT_FILE");
  }
}

// On a network where only the proxy reaches the board, the stream goes through it as REST does.
TEST(LiveProxy, TunnelsThroughTheEnvironmentsProxy) {
  auto board = testboard::Board::Start({.tls = true, .certNames = {"board.invalid"}}).value();
  std::string url = board->URL();
  // Only the nine characters of the address are swapped; the port stays. The .invalid domain is
  // reserved and never resolves, so a direct connection cannot succeed.
  url.replace(url.find("127.0.0.1"), 9, "board.invalid");
  std::string audience = board->Audience();
  audience.replace(audience.find("127.0.0.1"), 9, "board.invalid");
  // The audience has to follow the renamed address, or the sign-in would be made for a name the
  // board does not expect.
  board->SetAudiences({audience});
  auto key = keystore::GenerateEphemeral().value();
  ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
  testutil::ConnectProxy proxy;
  ::setenv("SSL_CERT_FILE", board->CaFile().c_str(), 1);
  ::setenv("https_proxy", proxy.URL().c_str(), 1);
  auto client = New(url, "ana", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
  auto login = client->Login(Context::Background());
  ASSERT_TRUE(login) << login.error().text();

  LiveOptions o;
  o.Client = client;
  o.Clock = std::make_shared<FakeClock>();
  o.Rand = [] { return 0.5; };
  auto live = NewLive(std::move(o));
  const Context ctx = Context::Background().WithCancel();
  collector<LiveState> states(live->State());
  std::jthread runner([&] { live->Run(ctx); });
  EXPECT_TRUE(states.Wait([](const auto& s) { return hasStatus(s, LiveStatus::Live); }))
      << (states.Got().empty() ? "" : states.Got().back().Err.text());
  ctx.Cancel();
  runner.join();
  ::unsetenv("https_proxy");
  ::unsetenv("SSL_CERT_FILE");
  // Shows that the WebSocket itself reached the board, which the successful login alone would not.
  // The tunnel targets below show that the proxy was given the name and not an address.
  EXPECT_GE(board->Live().Accepted(), 1);
  for (const auto& t : proxy.Tunnels()) EXPECT_TRUE(t.starts_with("board.invalid:")) << t;
}

TEST(LiveBuild, FaultsAreHeldForRun) {
  Live none({});
  EXPECT_EQ(none.Run(Context::Background()).text(), "live: no client");
  EXPECT_EQ(none.Current().Status, LiveStatus::Offline);
  // The first Run uses up the object even though it failed at once, so a second call gets a
  // different error.
  EXPECT_EQ(none.Run(Context::Background()).text(), "live: Run was already called");
  // Zero is not one of the named states, and converting it gives a word instead of failing.
  EXPECT_EQ(String(LiveStatus(0)), "unknown");
  EXPECT_EQ(String(LiveStatus::Reconnecting), "reconnecting");
}

}  // namespace
}  // namespace nuvrel::client
