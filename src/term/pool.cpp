#include "term/pool.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace nuvrel::term {

struct WorkerPool::State {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  int idle = 0;
  int threads = 0;
  bool stopping = false;
};

namespace {

constexpr auto kIdleLimit = std::chrono::seconds(30);

// Commands running on any pool, process-wide.
struct runningCount {
  std::mutex mu;
  std::condition_variable cv;
  int n = 0;
};
runningCount& running() {
  static auto* r = new runningCount;  // never destroyed: workers may outlive static destruction
  return *r;
}

struct runningMark {
  runningMark() {
    std::lock_guard lk(running().mu);
    ++running().n;
  }
  ~runningMark() {
    std::lock_guard lk(running().mu);
    if (--running().n == 0) running().cv.notify_all();
  }
};

void workerLoop(std::shared_ptr<WorkerPool::State> s) {
  std::unique_lock lk(s->mu);
  for (;;) {
    ++s->idle;
    bool got = s->cv.wait_for(lk, kIdleLimit, [&] { return s->stopping || !s->tasks.empty(); });
    --s->idle;
    if (s->stopping || !got) break;
    auto task = std::move(s->tasks.front());
    s->tasks.pop_front();
    lk.unlock();
    {
      runningMark mark;
      task();
      task = nullptr;  // what the task captured is released outside the lock
    }
    lk.lock();
  }
  --s->threads;
  s->cv.notify_all();
}

}  // namespace

WorkerPool::WorkerPool() : state_(std::make_shared<State>()) {}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Run(std::function<void()> task) {
  std::unique_lock lk(state_->mu);
  if (state_->stopping) return;
  state_->tasks.push_back(std::move(task));
  if (state_->idle > static_cast<int>(state_->tasks.size()) - 1) {
    state_->cv.notify_one();
    return;
  }
  ++state_->threads;
  lk.unlock();
  std::thread(workerLoop, state_).detach();
}

void WorkerPool::Stop() {
  std::unique_lock lk(state_->mu);
  state_->stopping = true;
  state_->tasks.clear();
  state_->cv.notify_all();
  // Idle workers leave at once; wait for them so none outlives us for no reason.
  state_->cv.wait_for(lk, std::chrono::milliseconds(200), [&] { return state_->idle == 0; });
}

bool WaitForCommands(std::chrono::milliseconds limit) {
  std::unique_lock lk(running().mu);
  return running().cv.wait_for(lk, limit, [] { return running().n == 0; });
}

}  // namespace nuvrel::term
