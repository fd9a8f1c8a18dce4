/*
 * Gives a drawing its model, theme and clocks, and notes until when each time it shows will read
 * the same. The time helpers lower one shared record, so the earliest due wins; animFrame and run
 * note nothing, and a drawing that uses them directly must call readsUntil itself.
 */
#include "tui/core/draw_ctx.hpp"

#include <chrono>

#include "tui/core/durations.hpp"
#include "tui/core/kept_lines.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

drawCtx::drawCtx(const Model& m, const frameGives& f)
    : m(m), th(modelTheme(m)), mode(term::CurrentWidthMode()), run_(f.run), reads_(&f.reads), kept_(&f.memo.drawings) {}

// Without a frame to borrow from, the context owns its clock record and kept drawings, and they
// end with it.
drawCtx::drawCtx(const Model& m)
    : m(m),
      th(modelTheme(m)),
      mode(term::CurrentWidthMode()),
      reads_(&ownReads_),
      ownKept_(std::make_unique<drawKept>()),
      kept_(ownKept_.get()) {}

drawCtx::~drawCtx() = default;

const geometry& drawCtx::geo() const { return m.geo; }

uint64_t drawCtx::run() const { return run_; }

drawKept& drawCtx::kept() const { return *kept_; }

int64_t drawCtx::animFrame() const { return m.animFrame; }

void drawCtx::readsUntil(const clockDues& dues) const { reads_->lower(dues); }

Time drawCtx::shownNow() const {
  const Time t = now(m.d);
  readsUntil({.wall = t + 1s});
  return t;
}

std::string drawCtx::ageNow(int64_t unixMs) const {
  const Time t = now(m.d);
  readsUntil({.wall = ageChanges(unixMs, t)});
  return age(unixMs, t);
}

Time drawCtx::countdownNow(int64_t unixMs) const {
  const Time t = now(m.d);
  // With 150 s left the remainder is 30 s, so the due falls 30.001 s on, when 119.999 s remain and
  // the whole minutes drop from 2 to 1. A moment already reached sets no due.
  if (const auto left = untilMs(unixMs, t); left > 0ms) readsUntil({.wall = t + left % 1min + 1ms});
  return t;
}

int64_t drawCtx::clockSteps(int64_t n, int64_t from) const {
  const int64_t d = m.animFrame - from;
  // Rounds down where C++ division rounds toward zero: with n 4 and from 10, frame 9 gives step
  // -1, due at 10, and frame 17 gives step 1, due at 18.
  const int64_t k = d / n - (d % n < 0 ? 1 : 0);
  readsUntil({.frame = from + (k + 1) * n});
  return k;
}

frameKey frameKeyOf(const drawCtx& dc, int w) { return {w, dc.m.d.Theme, term::DefaultProfile(), dc.mode}; }

}  // namespace nuvrel::tui
