// A value that its one reader moves out of a message. Messages are shared and read-only, and a
// long record is not worth copying: the holder says who may move from it. A second take, or a read
// after the take, would find the value empty; a debug build stops there.
#pragma once

#include <cassert>
#include <utility>

namespace nuvrel {

template <class T>
class takeOnce {
 public:
  takeOnce() = default;
  // So that a message is built from the value as from a plain field.
  takeOnce(T v) : v_(std::move(v)) {}  // NOLINT(google-explicit-constructor)

  // The value, for the code that builds the message before anyone takes it.
  const T& operator*() const {
    held();
    return v_;
  }
  const T* operator->() const { return &**this; }

  // Moves the value out, once.
  T take() const {
    held();
    taken_ = true;
    return std::move(v_);
  }

 private:
  void held() const { assert(!taken_ && "the value was taken already: it has one reader"); }

  mutable T v_{};
  mutable bool taken_ = false;
};

}  // namespace nuvrel
