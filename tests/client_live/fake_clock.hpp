// A clock the test moves by hand. It records every sleep so a test can wait until the stream sleeps
// for a given time before moving the clock past it.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "client/live.hpp"

namespace nuvrel::client::testing {

class FakeClock final : public Clock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mu_);
    return now_;
  }

  Status Sleep(const Context& ctx, Duration d) override {
    auto reg = ctx.OnCancel([this] {
      std::lock_guard l(mu_);
      cv_.notify_all();
    });
    std::unique_lock lock(mu_);
    const TimePoint wake = now_ + d;
    sleeps_.push_back(d);
    cv_.notify_all();
    while (now_ < wake && !ctx.Done()) cv_.wait(lock);
    if (now_ >= wake) return {};
    return errors::Fail(ctx.Err());
  }

  void Advance(Duration d) {
    std::lock_guard lock(mu_);
    now_ += d;
    cv_.notify_all();
  }

  // Waits (up to ten seconds of real time) until the n-th sleep of exactly d has begun.
  bool WaitSleep(Duration d, int n = 1) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10),
                        [&] { return std::count(sleeps_.begin(), sleeps_.end(), d) >= n; });
  }

  std::vector<Duration> Sleeps() {
    std::lock_guard lock(mu_);
    return sleeps_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  TimePoint now_{};
  std::vector<Duration> sleeps_;
};

}  // namespace nuvrel::client::testing
