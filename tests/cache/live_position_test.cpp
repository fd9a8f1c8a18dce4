// The live stream keeps its position in the store: on disk it survives a restart, in memory it
// lasts as long as the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "cache/fixture.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "client/live.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// One run of the stream, with the ids of the events it hands over.
class Stream {
 public:
  Stream(std::shared_ptr<client::Client> c, std::shared_ptr<Cache> store) {
    client::LiveOptions o;
    o.Client = std::move(c);
    o.Store = client::PositionStoreOf(std::move(store));
    live_ = client::NewLive(std::move(o));
    reader_ = std::jthread([this] {
      while (auto ev = live_->Events().Recv()) {
        std::lock_guard lock(mu_);
        ids_.push_back(client::EventID(*ev));
        cv_.notify_all();
      }
    });
    states_ = std::jthread([this] {
      while (auto st = live_->State().Recv()) {
        std::lock_guard lock(mu_);
        live_now_ = st->Status == client::LiveStatus::Live;
        cv_.notify_all();
      }
    });
    runner_ = std::jthread([this] { live_->Run(ctx_); });
  }
  ~Stream() {
    ctx_.Cancel();
    runner_.join();  // Run closes the queues, which ends the reader
    reader_.join();
    states_.join();
  }

  // Waits until the stream is connected and caught up, so that what the board sends now reaches it.
  bool WaitLive() {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, 20s, [&] { return live_now_; });
  }

  // The ids handed over once the event `id` is among them (or the wait gave up).
  std::vector<int64_t> WaitFor(int64_t id) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, 20s, [&] { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); });
    return ids_;
  }

 private:
  std::shared_ptr<client::Live> live_;
  Context ctx_ = Context::Background().WithCancel();
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<int64_t> ids_;
  bool live_now_ = false;
  std::jthread reader_, states_, runner_;
};

std::vector<int64_t> span(int64_t from, int64_t to) {
  std::vector<int64_t> out;
  for (int64_t id = from; id <= to; ++id) out.push_back(id);
  return out;
}

class LivePositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start().value();
    auto key = keystore::GenerateEphemeral().value();
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
    client = client::New(board->URL(), "ana", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
  }

  // Emits n events once the stream is live; returns the last id.
  int64_t emitLive(Stream& s, int n) {
    EXPECT_TRUE(s.WaitLive());
    int64_t last = 0;
    for (int i = 0; i < n; ++i) last = board->Live().Emit(post());
    return last;
  }
  static nlohmann::json post() { return {{"kind", "post_created"}, {"thread_id", 1}, {"post_id", 1}}; }

  ScratchHome home;
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<client::Client> client;
};

TEST_F(LivePositionTest, AStreamResumesFromThePositionItsFolderKept) {
  const std::string root = (home.path / "root").string();
  for (int i = 0; i < 3; ++i) board->Live().Emit(post());
  {
    auto store = Cache::Open(root, board->URL(), "ana", 0).value();
    Stream first(client, store);
    const int64_t last = emitLive(first, 2);
    ASSERT_EQ(first.WaitFor(last), span(4, last));
  }
  auto reopened = Cache::Open(root, board->URL(), "ana", 0).value();
  auto [pos, ok] = reopened->LastEventID();
  ASSERT_TRUE(ok);
  EXPECT_GE(pos, 3);  // at least where the first run started
  EXPECT_LE(pos, 5);

  // Missed while no stream ran: caught up from the kept position.
  for (int i = 0; i < 2; ++i) board->Live().Emit(post());
  Stream second(client, reopened);
  EXPECT_EQ(second.WaitFor(7), span(pos + 1, 7));
}

TEST_F(LivePositionTest, InMemoryThePositionLastsAsLongAsTheStore) {
  auto store = Cache::NewMemory(0);
  {
    Stream first(client, store);
    const int64_t last = emitLive(first, 1);
    ASSERT_EQ(first.WaitFor(last), span(1, last));
  }
  EXPECT_TRUE(store->LastEventID().second);
  const int64_t missed = board->Live().Emit(post());
  {
    Stream again(client, store);  // the same store: resumes
    const auto got = again.WaitFor(missed);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), missed);
  }
  board->Live().Emit(post());        // missed for good
  auto fresh = Cache::NewMemory(0);  // as after a restart: nothing kept
  EXPECT_FALSE(fresh->LastEventID().second);
  Stream restarted(client, fresh);
  const int64_t last = emitLive(restarted, 1);
  EXPECT_EQ(restarted.WaitFor(last), std::vector<int64_t>{last});
  EXPECT_TRUE(entries(home.path).empty());
}

}  // namespace
}  // namespace nuvrel::cache
