/*
 * Turns service times and the interface clock into Unix milliseconds or bounded durations, pinning
 * what lies far out just past 366 days.
 */
#include "tui/core/durations.hpp"

#include <algorithm>

namespace nuvrel::tui {

namespace {
constexpr int64_t kLastMs = 253402300799999;
constexpr std::chrono::milliseconds kYearMs = std::chrono::days(366);
constexpr int64_t kYearS = 31622400;
}  // namespace

int64_t clampMs(int64_t ms) { return std::clamp<int64_t>(ms, 0, kLastMs); }

// The instant is clamped before the subtraction, so a wild value from the service cannot overflow
// it. Exactly 366 days comes back unchanged, anything longer as 31,622,400,001 ms, and the past
// mirrors this with the sign turned.
std::chrono::milliseconds untilMs(int64_t ms, Time now) {
  auto at = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(clampMs(ms)));
  auto d = std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::time_point_cast<std::chrono::milliseconds>(now));
  if (d > kYearMs) return kYearMs + std::chrono::milliseconds(1);
  if (d < -kYearMs) return -kYearMs - std::chrono::milliseconds(1);
  return d;
}

std::chrono::seconds secondsDur(int64_t s) {
  if (s <= 0) return std::chrono::seconds(0);
  if (s > kYearS) return std::chrono::seconds(kYearS + 1);
  return std::chrono::seconds(s);
}

int64_t unixMsAt(Time t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count(); }

int64_t nowUnixMs(const Deps& d) { return unixMsAt(now(d)); }

}  // namespace nuvrel::tui
