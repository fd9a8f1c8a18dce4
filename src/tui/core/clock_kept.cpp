#include "tui/core/clock_kept.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "tui/core/model.hpp"

namespace nuvrel::tui {

bool clockKeep::stands(const Model& m) const {
  if (run_ == 0 || run_ != m.clockRun || m.animFrame >= clockDue_ || wallNow(m.d) >= wallDue_) return false;
  m.clockDue = std::min(m.clockDue, clockDue_);
  wallDueAt(m.d, wallDue_);
  return true;
}

void clockKeep::build(const Model& m, FunctionRef<void()> make) {
  const int64_t clock = std::exchange(m.clockDue, std::numeric_limits<int64_t>::max());
  const Time wall = std::exchange(m.d.WallDue, Time::max());
  make();
  clockDue_ = m.clockDue;
  wallDue_ = m.d.WallDue;
  m.clockDue = std::min(clock, clockDue_);
  m.d.WallDue = std::min(wall, wallDue_);
  run_ = m.clockRun;
}

}  // namespace nuvrel::tui
