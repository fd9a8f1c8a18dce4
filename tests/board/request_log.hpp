// Every request the board received, in order of arrival, for tests to read and wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "board/wire.hpp"

namespace nuvrel::testboard {

class RequestLog {
 public:
  // Returns the request's number, for Answered.
  std::size_t Add(Request r);
  void Answered(std::size_t number);
  std::vector<Request> All() const;
  void Clear();
  // How many requests had this method (any when empty) and exactly this raw path.
  std::size_t Count(std::string_view method, std::string_view path) const;
  // Waits until the predicate holds for the log or the timeout passes; returns whether it held.
  bool WaitUntil(const std::function<bool(const std::vector<Request>&)>& pred, std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::vector<Request> log_;
  std::size_t cleared_ = 0;  // requests before log_[0]
};

}  // namespace nuvrel::testboard
