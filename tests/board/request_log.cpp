/*
 * Keeps the requests in a vector under one mutex and wakes waiting tests whenever one is added or
 * marked answered. A request's number counts on across Clear, so a late Answered cannot mark a
 * newer request by mistake.
 */
#include "board/request_log.hpp"

#include <algorithm>

namespace nuvrel::testboard {

std::size_t RequestLog::Add(Request r) {
  std::size_t number = 0;
  {
    std::lock_guard lock(mu_);
    number = cleared_ + log_.size();
    log_.push_back(std::move(r));
  }
  changed_.notify_all();
  return number;
}

void RequestLog::Answered(std::size_t number) {
  {
    std::lock_guard lock(mu_);
    // After clearing 3 requests, number 2 is ignored and number 4 means log_[1].
    if (number < cleared_ || number - cleared_ >= log_.size()) return;
    log_[number - cleared_].answered = true;
  }
  changed_.notify_all();
}

std::vector<Request> RequestLog::All() const {
  std::lock_guard lock(mu_);
  return log_;
}

void RequestLog::Clear() {
  std::lock_guard lock(mu_);
  cleared_ += log_.size();
  log_.clear();
}

std::size_t RequestLog::Count(std::string_view method, std::string_view path) const {
  std::lock_guard lock(mu_);
  return std::count_if(log_.begin(), log_.end(), [&](const Request& r) {
    return (method.empty() || EqualFold(r.method, method)) && r.path == path;
  });
}

bool RequestLog::WaitUntil(const std::function<bool(const std::vector<Request>&)>& pred,
                           std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  // The predicate runs with the mutex held, so it must not call the log's own methods.
  return changed_.wait_for(lock, timeout, [&] { return pred(log_); });
}

}  // namespace nuvrel::testboard
