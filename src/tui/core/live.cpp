#include "tui/core/live.hpp"

#include "tui/core/model.hpp"

namespace nuvrel::tui {

void oneShot::close() {
  {
    std::lock_guard lock(mu_);
    closed_ = true;
  }
  cv_.notify_all();
}

bool oneShot::waitFor(std::chrono::steady_clock::duration d) {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, d, [&] { return closed_; });
}

term::Cmd startLive(Model&) { return {}; }

void stopLive(Model& m, std::chrono::steady_clock::duration limit) {
  if (m.liveCancel) m.liveCancel();
  if (m.liveStarted.load() && m.liveDone) m.liveDone->waitFor(limit);
}

}  // namespace nuvrel::tui
