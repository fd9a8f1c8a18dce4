// A value that its one reader moves out of a message. Messages are shared and read-only, and a
// long record is not worth copying: the holder says who may move from it. A second taker, or a
// read after the take, finds no value, in every build, rather than an emptied one.
#pragma once

#include <optional>
#include <utility>

namespace nuvrel {

template <class T>
class takeOnce {
 public:
  takeOnce() = default;
  // So that a message is built from the value as from a plain field.
  takeOnce(T v) : v_(std::move(v)) {}  // NOLINT(google-explicit-constructor)

  // The value, for the code that builds the message before anyone takes it; nullptr once taken.
  const T* peek() const { return taken_ ? nullptr : &v_; }

  // Moves the value out the first time; none for every later taker.
  std::optional<T> take() const {
    if (taken_) return std::nullopt;
    taken_ = true;
    return std::optional<T>(std::move(v_));
  }

 private:
  mutable T v_{};
  mutable bool taken_ = false;
};

}  // namespace nuvrel
