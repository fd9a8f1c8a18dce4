// What a drawing reads of the clocks, and drawings kept through a run of clock-only views: the views
// after one built whole, between which nothing but the animation clock moved. A drawing that shows
// a text from a clock reads it through the readers here, which note until when it reads so; the one
// who builds it gets those dues back from its clockReading. A part under the band that the clock
// moves (the replies mark in the rail) is built again every other frame; what it is made of that the
// clock does not move is kept here until its own clock frame or wall-clock moment comes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "base/function_ref.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// When a drawing may read otherwise: from a frame of the animation clock, or from a wall-clock
// moment; never while it read neither.
struct clockDues {
  int64_t frame = std::numeric_limits<int64_t>::max();
  Time wall = Time::max();
  void lower(const clockDues& o) {
    frame = std::min(frame, o.frame);
    wall = std::min(wall, o.wall);
  }
};

// Whether a drawing that read the clocks until dues still reads so; the drawing it is part of then
// reads until them.
bool duesStand(const drawCtx& dc, const clockDues& dues);

// What a drawing reads of the clocks while it is built, apart from the drawing it is part of: opened
// on that one's reading (the view's memo holds the one open), which counts it too once it ends.
class clockReading {
 public:
  explicit clockReading(clockDues& open) : open_(&open), outer_(std::exchange(open, {})) {}
  ~clockReading() { end(); }
  clockReading(const clockReading&) = delete;
  clockReading& operator=(const clockReading&) = delete;
  // Ends the reading: what the drawing read.
  clockDues end() {
    if (open_ == nullptr) return read_;
    read_ = std::exchange(*open_, outer_);
    open_->lower(read_);
    open_ = nullptr;
    return read_;
  }
  // Ends it for a drawing kept apart from the one it is part of (a part laid out but not shown),
  // which its reading does not count for.
  clockDues apart() {
    if (open_ == nullptr) return read_;
    read_ = std::exchange(*open_, outer_);
    open_ = nullptr;
    return read_;
  }

 private:
  clockDues* open_;
  clockDues outer_;
  clockDues read_;
};

// When a kept drawing may read otherwise.
class clockKeep {
 public:
  // Whether the drawing kept stands for the view being built; the drawing it is part of then reads
  // until its dues.
  bool stands(const drawCtx& dc) const;
  // Builds the drawing through make, keeping what it read of the clocks.
  void build(const drawCtx& dc, FunctionRef<void()> make);
  // The next build makes it afresh whatever the clocks say.
  void drop() { run_ = 0; }

 private:
  uint64_t run_ = 0;  // the run it was built in; 0: none
  clockDues dues_;
};

template <class T>
struct clockKept {
  T value{};
  clockKeep keep;
  // Builds the value again through make unless the kept one stands; whether it did.
  template <class F>
  bool refresh(const drawCtx& dc, F&& make) {
    if (keep.stands(dc)) return false;
    keep.build(dc, [&] { value = make(); });
    return true;
  }
};

}  // namespace nuvrel::tui
