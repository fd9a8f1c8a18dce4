// Drawings kept through a run of clock-only views: the views after one built whole, between which
// nothing but the animation clock moved. A part under the band that the clock moves (the replies
// mark in the rail) is built again every other frame; what it is made of that the clock does not
// move is kept here until its own clock frame or wall-clock moment comes.
#pragma once

#include <cstdint>

#include "base/function_ref.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

class Model;

// When a kept drawing may read otherwise.
class clockKeep {
 public:
  // Whether the drawing kept stands for the view being built; the frame then takes on its dues.
  bool stands(const Model& m) const;
  // Builds the drawing through make, noting the clock's frame and the wall-clock moment from which
  // it may read otherwise (and lowering the frame's dues to them).
  void build(const Model& m, FunctionRef<void()> make);
  // The next build makes it afresh whatever the clocks say.
  void drop() { run_ = 0; }

 private:
  uint64_t run_ = 0;  // the run it was built in; 0: none
  int64_t clockDue_ = 0;
  Time wallDue_{};
};

template <class T>
struct clockKept {
  T value{};
  clockKeep keep;
  // Builds the value again through make unless the kept one stands; whether it did.
  template <class F>
  bool refresh(const Model& m, F&& make) {
    if (keep.stands(m)) return false;
    keep.build(m, [&] { value = make(); });
    return true;
  }
};

}  // namespace nuvrel::tui
