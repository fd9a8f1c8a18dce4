#include "tui/core/clock_kept.hpp"

#include <chrono>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

bool clockKeep::stands(const drawCtx& dc) const {
  if (run_ == 0 || run_ != dc.run() || dc.animFrame() >= dues_.frame || now(dc.m.d) >= dues_.wall) return false;
  dc.readsUntil(dues_);
  return true;
}

void clockKeep::build(const drawCtx& dc, FunctionRef<void()> make) {
  clockReading reading(dc.reads());
  make();
  dues_ = reading.end();
  run_ = dc.run();
}

}  // namespace nuvrel::tui
