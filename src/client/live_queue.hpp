// The two queues of the live stream: the event queue without a buffer (a send waits until the
// consumer takes the value) and the state queue of 16 that drops its oldest entry when full.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

  // Takes the next value without waiting.
  std::optional<T> TryRecv() {
    std::lock_guard lock(mu_);
    if (items_.empty()) return std::nullopt;
    T v = std::move(items_.front());
    items_.pop_front();
    ++taken_;
    cv_.notify_all();
    return v;
  }

  // Calls fn whenever a value arrives or the queue closes, until the handle is dropped. fn runs on
  // the sending thread under the queue's lock: it must only wake its waiter. The queue must outlive
  // the handle.
  [[nodiscard]] std::shared_ptr<void> Watch(std::function<void()> fn) {
    std::lock_guard lock(mu_);
    const uint64_t id = ++watchSeq_;
    watchers_.emplace_back(id, std::move(fn));
    return std::shared_ptr<void>(nullptr, [this, id](void*) {
      std::lock_guard l(mu_);
      std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
    });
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
      wakeWatchers();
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
    wakeWatchers();
    return {};
  }

  // Puts without waiting; false when full.
  bool TryPut(T v) {
    std::lock_guard lock(mu_);
    if (closed_ || (cap_ > 0 && items_.size() >= cap_)) return false;
    items_.push_back(std::move(v));
    cv_.notify_all();
    wakeWatchers();
    return true;
  }

  // Puts without waiting; when full, the oldest entry makes room.
  void PutDropOldest(T v) {
    std::lock_guard lock(mu_);
    if (closed_) return;
    while (cap_ > 0 && items_.size() >= cap_) items_.pop_front();
    items_.push_back(std::move(v));
    cv_.notify_all();
    wakeWatchers();
  }

  void Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    cv_.notify_all();
    wakeWatchers();
  }

 private:
  void wakeWatchers() {
    for (auto& w : watchers_) w.second();
  }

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
  uint64_t watchSeq_ = 0;
  std::vector<std::pair<uint64_t, std::function<void()>>> watchers_;
};

}  // namespace nuvrel::client
