#include "term/pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace nuvrel::term {
namespace {

using namespace std::chrono_literals;

// Tasks that each wait until all of them run: they finish only if the pool gives every one a worker
// at once, as commands that block on the network need.
struct rendezvous {
  std::mutex mu;
  std::condition_variable cv;
  int arrived = 0, done = 0;

  void meet(int all) {
    std::unique_lock lk(mu);
    ++arrived;
    cv.notify_all();
    if (cv.wait_for(lk, 60s, [&] { return arrived >= all; })) ++done;
    cv.notify_all();
  }
  bool allMet(int all) {
    std::unique_lock lk(mu);
    return cv.wait_for(lk, 90s, [&] { return done >= all; });
  }
};

TEST(WorkerPool, EveryTaskOfABurstGetsAWorkerAtOnce) {
  WorkerPool pool;
  // A burst, then one larger than the workers the first left idle; half the tasks come from tasks.
  for (int burst : {24, 40}) {
    SCOPED_TRACE(burst);
    auto r = std::make_shared<rendezvous>();  // outlives a task left waiting by a failure
    for (int i = 0; i < burst / 2; ++i) {
      pool.Run([&pool, r, burst] {
        pool.Run([r, burst] { r->meet(burst); });
        r->meet(burst);
      });
    }
    EXPECT_TRUE(r->allMet(burst));
  }
}

// Stopped while the first worker of a burst is still starting the others: the tasks not yet begun
// are dropped, the ones running finish, and the workers still to start find nothing to do.
TEST(WorkerPool, StoppedWhileABurstStarts) {
  auto ran = std::make_shared<std::atomic<int>>(0);
  {
    WorkerPool pool;
    for (int i = 0; i < 32; ++i) pool.Run([ran] { ran->fetch_add(1); });
    pool.Stop();
    pool.Run([ran] { ran->fetch_add(1000); });  // after Stop: never runs
  }
  EXPECT_TRUE(WaitForCommands(10s));
  EXPECT_LE(ran->load(), 32);
}

}  // namespace
}  // namespace nuvrel::term
