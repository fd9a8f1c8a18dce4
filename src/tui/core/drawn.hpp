// What a drawing leaves of itself for its owner: where it put its rows, fields and buttons, and the
// scroll or first row it settled on to keep the cursor in view. A view is const: it writes this only
// through the context it draws in. The update code that follows (a click, a key) reads it, and sets
// it (a new scroll, a reset as the screen opens) only through a writable owner.
#pragma once

#include <utility>

namespace nuvrel::tui {

class drawCtx;

template <class T>
class drawn {
 public:
  drawn() = default;
  explicit drawn(T v) : v_(std::move(v)) {}

  // For the drawing, which holds the context it draws in.
  T& in(const drawCtx&) const { return v_; }
  // For the update code: what the last drawing left.
  const T& operator*() const { return v_; }
  const T* operator->() const { return &v_; }
  // For the update code that moves it, through a writable owner.
  T& edit() { return v_; }

 private:
  mutable T v_{};
};

}  // namespace nuvrel::tui
