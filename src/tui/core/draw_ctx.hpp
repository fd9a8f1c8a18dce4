// What a drawing has to draw from, one per frame: the model read-only, the theme, the width mode and
// the frame's geometry, and what the drawing reads of the clocks, which it collects for the frame.
// A drawing changes nothing of the model; what it would keep between frames the frame keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "term/width.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

class Model;
class Theme;
struct geometry;
struct viewMemo;
struct drawKept;

class drawCtx {
 public:
  // What a frame hands the drawings it builds besides the model.
  struct frameGives {
    uint64_t run;      // the run of clock-only views it belongs to (clock_kept.hpp); 0: none
    clockDues& reads;  // where what its drawings read of the clocks collects
    viewMemo& memo;    // what the frame keeps from one to the next
  };
  drawCtx(const Model& m, const frameGives& f);
  // For a drawing made outside a frame (for a click or the hover): its clock readings count for
  // nothing, and nothing drawn in it is kept.
  explicit drawCtx(const Model& m);
  ~drawCtx();
  drawCtx(const drawCtx&) = delete;
  drawCtx& operator=(const drawCtx&) = delete;

  const Model& m;
  const Theme& th;
  const term::WidthMode mode;

  // The geometry of the frame being drawn.
  const geometry& geo() const;
  // The run of clock-only views the frame belongs to (clock_kept.hpp); 0 outside a frame's build,
  // when nothing drawn may be kept.
  uint64_t run() const;
  // The animation clock's frame.
  int64_t animFrame() const;

  // The drawing reads as it does until the dues at most.
  void readsUntil(const clockDues& dues) const;
  // The wall clock for a text drawn from it: the drawing may read otherwise a second on.
  Time shownNow() const;
  // The short age of a Unix-millisecond instant now ("5m"): the drawing may read otherwise from the
  // age's next step.
  std::string ageNow(int64_t unixMs) const;
  // The wall clock for a text counting the whole minutes left until a Unix-millisecond moment
  // ("closes in 5m"): the drawing may read otherwise when the next minute is gone, or at the moment
  // itself; once it has passed, never again.
  Time countdownNow(int64_t unixMs) const;
  // The clock's frame; the drawing reads otherwise on the next one.
  int64_t clockFrame() const { return clockSteps(1); }
  // The clock's frames counted in whole steps of n from frame `from`: the drawing reads otherwise
  // from the next step on.
  int64_t clockSteps(int64_t n, int64_t from = 0) const;
  // Where a part of the frame collects what it reads (a clockReading opens on it).
  clockDues& reads() const { return *reads_; }
  // What the drawings keep of what they drew from one frame to the next (the rail's parts, the
  // masthead's painted rows, the welcome card's content); outside a frame, one of the context's own
  // that goes with it. The frame's own memo stays out of their reach.
  drawKept& kept() const;

 private:
  uint64_t run_ = 0;
  clockDues* reads_;
  clockDues ownReads_;
  std::unique_ptr<drawKept> ownKept_;  // outside a frame: what its drawings keep, gone with it
  drawKept* kept_;
};

// F draws with the frame's context and the arguments A, giving an R.
template <class F, class R, class... A>
concept drawsWith = std::is_invocable_r_v<R, F&, const drawCtx&, A...>;

// A part of the frame a feature registers: called with the frame's context.
template <class Sig>
class drawFn;
template <class R, class... A>
class drawFn<R(A...)> {
 public:
  drawFn() = default;
  template <drawsWith<R, A...> F>
  drawFn(F f) : f_(std::move(f)) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return static_cast<bool>(f_); }
  R operator()(const drawCtx& c, A... a) const { return f_(c, std::forward<A>(a)...); }

 private:
  std::function<R(const drawCtx&, A...)> f_;
};

}  // namespace nuvrel::tui
