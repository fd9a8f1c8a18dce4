#include "tui/core/clock_kept.hpp"

#include <chrono>

#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

void readsUntil(Model& m, const clockDues& dues) { m.memo.read.lower(dues); }

Time shownNow(Model& m) {
  const Time t = now(m.d);
  readsUntil(m, {.wall = t + 1s});
  return t;
}

std::string ageNow(Model& m, int64_t unixMs) {
  const Time t = now(m.d);
  readsUntil(m, {.wall = ageChanges(unixMs, t)});
  return age(unixMs, t);
}

bool clockKeep::stands(Model& m) const {
  if (run_ == 0 || run_ != m.memo.run || m.animFrame >= dues_.frame || now(m.d) >= dues_.wall) return false;
  readsUntil(m, dues_);
  return true;
}

void clockKeep::build(Model& m, FunctionRef<void()> make) {
  clockReading reading(m.memo.read);
  make();
  dues_ = reading.end();
  run_ = m.memo.run;
}

}  // namespace nuvrel::tui
