// The workers that run commands: a pool that grows whenever every worker is busy (commands block
// on the network), and whose idle workers leave after a while. Workers hold the pool's state
// by shared pointer, so a command still running when the program ends is simply abandoned.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace nuvrel::term {

class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();  // Stop()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs the task on an idle worker, or on a new one. Never blocks.
  void Run(std::function<void()> task);
  // Drops queued tasks and lets idle workers go; running tasks finish on their own.
  void Stop();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Waits until no command runs on any pool's worker, at most limit: the program's end must not tear
// down the libraries a command still uses. False when some were still running.
bool WaitForCommands(std::chrono::milliseconds limit);

}  // namespace nuvrel::term
