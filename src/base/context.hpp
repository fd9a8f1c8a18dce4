// Context carries a deadline, cancellation and a few typed marks down every request and wait.
// Copies are cheap handles; a child made from a context ends when its parent ends.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/errors.hpp"

namespace nuvrel {

namespace ctxdetail {
struct State;
struct MarkNode;
}  // namespace ctxdetail

// The fixed errors of an ended context, recognised with errors::is.
extern const Error Canceled;          // "context canceled"
extern const Error DeadlineExceeded;  // "context deadline exceeded"

// The identity of one kind of mark; declare one as a static object and use its address.
template <class T>
struct MarkKey {
  const char* name;
};

// Unregisters a cancellation callback when dropped.
class Registration {
 public:
  Registration() = default;
  Registration(Registration&&) noexcept = default;
  Registration& operator=(Registration&&) noexcept = default;
  ~Registration() { reset(); }
  void reset();

 private:
  friend class Context;
  std::weak_ptr<ctxdetail::State> state_;
  uint64_t id_ = 0;
};

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // A context that never ends and has no marks.
  static Context Background();
  Context() : Context(Background()) {}

  Context WithCancel() const;
  Context WithTimeout(Clock::duration d) const;
  Context WithDeadline(Clock::time_point t) const;

  template <class T>
  Context WithMark(const MarkKey<T>& key, T value) const {
    return withMark(&key, std::make_shared<const T>(std::move(value)));
  }
  // The nearest value set for the key, or nullptr.
  template <class T>
  const T* Mark(const MarkKey<T>& key) const {
    return static_cast<const T*>(mark(&key));
  }

  // Ends this context and every context made from it. Background ignores it.
  void Cancel() const;
  bool Done() const;
  // Canceled, DeadlineExceeded, or an empty Error while the context runs.
  Error Err() const;
  std::optional<Clock::time_point> Deadline() const;
  // The time left before the deadline, capped at `cap`; zero or less when it has passed.
  Clock::duration Remaining(Clock::duration cap) const;

  // Sleeps for up to d; returns true when d elapsed and false when the context ended first.
  bool WaitFor(Clock::duration d) const;

  // Runs fn once, on the cancelling thread, when the context is cancelled (a deadline does not call
  // it: waiters bound their own waits by Deadline()). Runs at once when already cancelled.
  [[nodiscard]] Registration OnCancel(std::function<void()> fn) const;

 private:
  Context(std::shared_ptr<ctxdetail::State> s, std::shared_ptr<const ctxdetail::MarkNode> m)
      : state_(std::move(s)), marks_(std::move(m)) {}
  Context child(std::optional<Clock::time_point> deadline) const;
  Context withMark(const void* key, std::shared_ptr<const void> value) const;
  const void* mark(const void* key) const;

  std::shared_ptr<ctxdetail::State> state_;
  std::shared_ptr<const ctxdetail::MarkNode> marks_;
};

}  // namespace nuvrel
