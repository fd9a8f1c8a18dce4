// The wall clock in the form the board and the files use.
#pragma once

#include <chrono>
#include <cstdint>

namespace nuvrel::timeutil {

// The current time in Unix milliseconds.
inline int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace nuvrel::timeutil
