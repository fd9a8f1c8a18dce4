#include "tui/core/clock_kept.hpp"

#include <chrono>
#include <utility>

#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

clockDues readClocks(Model& m, FunctionRef<void()> make) {
  const clockDues outer = std::exchange(m.memo.read, {});
  make();
  const clockDues read = std::exchange(m.memo.read, outer);
  m.memo.read.lower(read);
  return read;
}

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
  dues_ = readClocks(m, make);
  run_ = m.memo.run;
}

}  // namespace nuvrel::tui
