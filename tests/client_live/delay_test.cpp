/*
 * Pins down the timing and queueing rules of the live connection. The delay and keepalive checks
 * are pure calculations: the random fraction is passed in, so both ends of the jitter range can be
 * tested exactly. The queue tests cover a bounded queue and one without a buffer.
 */
#include <gtest/gtest.h>

#include <thread>

#include "client/live.hpp"

namespace nuvrel::client {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(LiveDelay, DoublesWithJitterUpToTheCap) {
  struct row {
    int attempt;
    Duration low, high;
  };
  // The wait lies between half the doubled base and all of it: attempt 5 gives 32s, so 16s to 32s.
  // Attempt 6 would give 64s and is cut to 60s; attempt 40 must not overflow.
  for (const row& r :
       {row{0, 500ms, 1s}, row{1, 1s, 2s}, row{2, 2s, 4s}, row{5, 16s, 32s}, row{6, 30s, 60s}, row{40, 30s, 60s}}) {
    EXPECT_EQ(liveDelay(1s, 60s, r.attempt, {}, 0.0), r.low) << r.attempt;
    const Duration top = liveDelay(1s, 60s, r.attempt, {}, 0.999999);
    EXPECT_LT(top, r.high) << r.attempt;
    EXPECT_GT(top, r.high - ms(1)) << r.attempt;
  }
}

TEST(LiveDelay, TheBoardsWaitWinsUpToTheCap) {
  EXPECT_EQ(liveDelay(1s, 60s, 0, 20s, 0.5), 20s);
  EXPECT_EQ(liveDelay(1s, 60s, 0, 3600s, 0.5), 60s);
  EXPECT_EQ(liveDelay(1s, 60s, 6, 20s, 0.0), 30s);  // a shorter request does not shorten the wait
}

TEST(ClampKeepalive, Table) {
  struct row {
    int64_t seconds;
    Duration want;
  };
  for (const row& r :
       {row{-1, 30s}, row{0, 30s}, row{1, 5s}, row{3, 5s}, row{5, 5s}, row{45, 45s}, row{300, 300s}, row{1000, 300s}}) {
    EXPECT_EQ(clampKeepalive(r.seconds), r.want) << r.seconds;
  }
}

TEST(LiveQueue, StateQueueDropsItsOldestEntry) {
  LiveQueue<int> q(16);
  // The 17th entry pushes out 1.
  for (int i = 1; i <= 17; ++i) q.PutDropOldest(i);
  EXPECT_EQ(q.Recv(), 2);
  for (int i = 3; i <= 16; ++i) q.Recv();
  EXPECT_EQ(q.Recv(), 17);
  q.Close();
  EXPECT_EQ(q.Recv(), std::nullopt);
}

TEST(LiveQueue, UnbufferedSendWaitsForTheConsumer) {
  LiveQueue<int> q(0);
  const Context ctx = Context::Background().WithCancel();
  std::jthread consumer([&] { EXPECT_EQ(q.Recv(), 5); });
  EXPECT_TRUE(q.Send(ctx, 5));
  consumer.join();
  ctx.Cancel();
  auto st = q.Send(ctx, 6);  // nobody takes it
  ASSERT_FALSE(st);
  EXPECT_TRUE(errors::is(st.error(), Canceled));
}

}  // namespace
}  // namespace nuvrel::client
