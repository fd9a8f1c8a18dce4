/*
 * Keeps each context as a shared State plus an immutable chain of marks. Cancellation travels down
 * through callbacks that children register with their parent, while a deadline is copied into the
 * child and noticed only by comparing it with the clock. The mutex guards the cancelled flag, the
 * callbacks and their ids; background and deadline are set before a State is shared and are read
 * without it.
 */
#include "base/context.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace nuvrel {

const Error Canceled = errors::New("context canceled");
const Error DeadlineExceeded = errors::New("context deadline exceeded");

namespace ctxdetail {

struct State {
  bool background = false;
  std::optional<Context::Clock::time_point> deadline;

  std::mutex mu;
  std::condition_variable cv;
  bool cancelled = false;
  uint64_t nextID = 1;
  std::map<uint64_t, std::function<void()>> callbacks;
  Registration parentLink;  // keeps this state listed with its parent while it lives

  // Takes effect once: the first call swaps the callbacks out under the lock and runs them after
  // releasing it, so a callback may itself use this context or drop a Registration, both of which
  // lock mu.
  void cancel() {
    std::map<uint64_t, std::function<void()>> run;
    {
      std::lock_guard lock(mu);
      if (background || cancelled) return;
      cancelled = true;
      run.swap(callbacks);
    }
    cv.notify_all();
    for (auto& [id, fn] : run) fn();
  }
};

// A link in a list with the newest mark first; contexts share the older links, and a later mark
// hides an earlier one with the same key.
struct MarkNode {
  const void* key;
  std::shared_ptr<const void> value;
  std::shared_ptr<const MarkNode> next;
};

}  // namespace ctxdetail

using ctxdetail::State;

// Erasing an id that cancel has already taken out does nothing, and this does not wait for a
// callback that is running.
void Registration::reset() {
  if (auto s = state_.lock()) {
    std::lock_guard lock(s->mu);
    s->callbacks.erase(id_);
  }
  state_.reset();
}

Context Context::Background() {
  static const auto bg = [] {
    auto s = std::make_shared<State>();
    s->background = true;
    return s;
  }();
  return Context(bg, nullptr);
}

Context Context::child(std::optional<Clock::time_point> deadline) const {
  auto s = std::make_shared<State>();
  s->deadline = state_->deadline;
  // A child can only shorten the deadline: under a parent with 5 s left, a timeout of 10 s still
  // ends after 5.
  if (deadline && (!s->deadline || *deadline < *s->deadline)) s->deadline = deadline;
  if (!state_->background) {
    // A strong pointer here would let the parent's callback keep the child alive, and parentLink
    // would never be dropped.
    std::weak_ptr<State> weak = s;
    s->parentLink = OnCancel([weak] {
      if (auto c = weak.lock()) c->cancel();
    });
  }
  return Context(std::move(s), marks_);
}

Context Context::WithCancel() const { return child(std::nullopt); }
Context Context::WithTimeout(Clock::duration d) const { return child(Clock::now() + d); }
Context Context::WithDeadline(Clock::time_point t) const { return child(t); }

Context Context::withMark(const void* key, std::shared_ptr<const void> value) const {
  auto node = std::make_shared<const ctxdetail::MarkNode>(ctxdetail::MarkNode{key, std::move(value), marks_});
  return Context(state_, std::move(node));
}

const void* Context::mark(const void* key) const {
  for (auto* n = marks_.get(); n != nullptr; n = n->next.get()) {
    if (n->key == key) return n->value.get();
  }
  return nullptr;
}

void Context::Cancel() const { state_->cancel(); }

bool Context::Done() const { return static_cast<bool>(Err()); }

Error Context::Err() const {
  {
    std::lock_guard lock(state_->mu);
    // Checked before the deadline, so a context that is both cancelled and expired reports
    // Canceled.
    if (state_->cancelled) return Canceled;
  }
  if (state_->deadline && Clock::now() >= *state_->deadline) return DeadlineExceeded;
  return {};
}

std::optional<Context::Clock::time_point> Context::Deadline() const { return state_->deadline; }

Context::Clock::duration Context::Remaining(Clock::duration cap) const {
  if (!state_->deadline) return cap;
  return std::min(cap, *state_->deadline - Clock::now());
}

bool Context::WaitFor(Clock::duration d) const {
  auto until = Clock::now() + d;
  // With d of 10 s and 3 s left, the wait lasts 3 s and returns false.
  bool limitedByDeadline = state_->deadline && *state_->deadline < until;
  if (limitedByDeadline) until = *state_->deadline;
  std::unique_lock lock(state_->mu);
  bool cancelled = state_->cv.wait_until(lock, until, [&] { return state_->cancelled; });
  return !cancelled && !limitedByDeadline;
}

Registration Context::OnCancel(std::function<void()> fn) const {
  Registration reg;
  if (state_->background) return reg;
  {
    std::lock_guard lock(state_->mu);
    if (!state_->cancelled) {
      reg.state_ = state_;
      reg.id_ = state_->nextID++;
      state_->callbacks.emplace(reg.id_, std::move(fn));
      return reg;
    }
  }
  // Already cancelled: fn runs on the calling thread, after the lock is released.
  fn();
  return reg;
}

}  // namespace nuvrel
