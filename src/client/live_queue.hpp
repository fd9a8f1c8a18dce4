// The two queues of the live stream: the event queue without a buffer (a send waits until the
// consumer takes the value) and the state queue of 16 that drops its oldest entry when full.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::client {

template <class T>
class LiveQueue {
 public:
  // capacity 0: no buffer.
  explicit LiveQueue(std::size_t capacity) : cap_(capacity) {}

  // The next value; nullopt once the queue is closed and empty, or when ctx ends first.
  std::optional<T> Recv(const Context& ctx = Context::Background()) {
    auto reg = wakeOnCancel(ctx);  // before the lock: it runs at once on an ended context
    std::unique_lock lock(mu_);
    for (;;) {
      if (!items_.empty()) {
        T v = std::move(items_.front());
        items_.pop_front();
        ++taken_;
        cv_.notify_all();
        return v;
      }
      if (closed_ || ctx.Done()) return std::nullopt;
      waitBounded(lock, ctx);
    }
  }

  // Closed and drained.
  bool Closed() const {
    std::lock_guard lock(mu_);
    return closed_ && items_.empty();
  }

  // --- the stream's side ---

  // Hands a value over: for a queue without a buffer, waits until the consumer took it. Fails with
  // the context's error when ctx ends first (the value is then withdrawn).
  Status Send(const Context& ctx, T v) {
    auto reg = wakeOnCancel(ctx);  // before the lock: it runs at once on an ended context
    std::unique_lock lock(mu_);
    if (cap_ == 0) {
      while (!items_.empty() && !ctx.Done() && !closed_) waitBounded(lock, ctx);
      if (ctx.Done()) return errors::Fail(ctx.Err());
      if (closed_) return errors::Fail("queue closed");
      items_.push_back(std::move(v));
      const uint64_t mine = taken_ + 1;
      cv_.notify_all();
      while (taken_ < mine && !ctx.Done()) waitBounded(lock, ctx);
      if (taken_ < mine) {
        items_.clear();
        return errors::Fail(ctx.Err());
      }
      return {};
    }
    while (items_.size() >= cap_ && !ctx.Done() && !closed_) waitBounded(lock, ctx);
    if (ctx.Done()) return errors::Fail(ctx.Err());
    items_.push_back(std::move(v));
    cv_.notify_all();
    return {};
  }

  // Puts without waiting; false when full.
  bool TryPut(T v) {
    std::lock_guard lock(mu_);
    if (closed_ || (cap_ > 0 && items_.size() >= cap_)) return false;
    items_.push_back(std::move(v));
    cv_.notify_all();
    return true;
  }

  // Puts without waiting; when full, the oldest entry makes room.
  void PutDropOldest(T v) {
    std::lock_guard lock(mu_);
    if (closed_) return;
    while (cap_ > 0 && items_.size() >= cap_) items_.pop_front();
    items_.push_back(std::move(v));
    cv_.notify_all();
  }

  void Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    cv_.notify_all();
  }

 private:
  Registration wakeOnCancel(const Context& ctx) {
    return ctx.OnCancel([this] {
      std::lock_guard l(mu_);
      cv_.notify_all();
    });
  }

  // A deadline does not cancel through OnCancel: wake up for it.
  void waitBounded(std::unique_lock<std::mutex>& lock, const Context& ctx) {
    if (auto d = ctx.Deadline()) {
      cv_.wait_until(lock, *d);
    } else {
      cv_.wait(lock);
    }
  }

  const std::size_t cap_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<T> items_;
  uint64_t taken_ = 0;
  bool closed_ = false;
};

}  // namespace nuvrel::client
