// Times from the service as durations, saturating far out so that no timer overflows.
#pragma once

#include <chrono>
#include <cstdint>

#include "tui/core/deps.hpp"

namespace nuvrel::tui {

// The interface clock (Deps' Now) in Unix milliseconds.
int64_t nowUnixMs(const Deps& d);
// An instant of that clock in Unix milliseconds.
int64_t unixMsAt(Time t);
// ms limited to 0 .. the last millisecond of the year 9999.
int64_t clampMs(int64_t ms);
// The signed time from now until the Unix-millisecond instant, at most 366 days and 1 ms either way.
std::chrono::milliseconds untilMs(int64_t ms, Time now);
// Seconds from the service: 0 for s <= 0, at most 366 days and 1 second.
std::chrono::seconds secondsDur(int64_t s);

}  // namespace nuvrel::tui
