/*
 * Decides whether a kept drawing still stands, and rebuilds it while collecting the clock dues
 * that will end it.
 */
#include "tui/core/clock_kept.hpp"

#include <chrono>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

bool duesStand(const drawCtx& dc, const clockDues& dues) {
  // The dues are exclusive: with frame 12, a drawing stands at frame 11 and no longer at 12.
  if (dc.animFrame() >= dues.frame || now(dc.m.d) >= dues.wall) return false;
  dc.readsUntil(dues);
  return true;
}

bool clockKeep::stands(const drawCtx& dc) const { return run_ != 0 && run_ == dc.run() && duesStand(dc, dues_); }

void clockKeep::build(const drawCtx& dc, FunctionRef<void()> make) {
  clockReading reading(dc.reads());
  make();
  dues_ = reading.end();
  run_ = dc.run();
}

}  // namespace nuvrel::tui
