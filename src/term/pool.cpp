#include "term/pool.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace nuvrel::term {

struct WorkerPool::State {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  int idle = 0;
  int threads = 0;
  int starting = 0;       // started, not yet waiting for tasks
  bool spawning = false;  // a worker is starting the others a burst needs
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

bool wantsWorker(const WorkerPool::State& s) {
  return !s.stopping && static_cast<size_t>(s.idle + s.starting) < s.tasks.size();
}

void workerLoop(std::shared_ptr<WorkerPool::State> s);

// Called with the lock held, which it gives up while the thread starts; false when none could be had.
bool startWorker(const std::shared_ptr<WorkerPool::State>& s, std::unique_lock<std::mutex>& lk,
                 void (*body)(std::shared_ptr<WorkerPool::State>)) {
  ++s->threads;
  ++s->starting;
  lk.unlock();
  bool started = true;
  try {
    std::thread(body, s).detach();
  } catch (const std::system_error&) {
    started = false;  // the tasks wait for the workers there are
  }
  lk.lock();
  if (!started) {
    --s->threads;
    --s->starting;
  }
  return started;
}

// The first worker of a burst starts the others it needs, one after another, before it takes a task
// itself: the caller (the program's loop) pays for one thread's start, not one per task.
void spawnerLoop(std::shared_ptr<WorkerPool::State> s) {
  std::unique_lock lk(s->mu);
  while (wantsWorker(*s) && startWorker(s, lk, workerLoop)) {
  }
  s->spawning = false;
  lk.unlock();
  workerLoop(std::move(s));
}

void workerLoop(std::shared_ptr<WorkerPool::State> s) {
  std::unique_lock lk(s->mu);
  --s->starting;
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
  if (state_->idle > 0) state_->cv.notify_one();
  if (!wantsWorker(*state_) || state_->spawning) return;
  state_->spawning = true;
  if (!startWorker(state_, lk, spawnerLoop)) state_->spawning = false;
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
