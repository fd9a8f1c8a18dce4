// The splash's and the screensaver's state as the model holds them.
#pragma once

#include <cstdint>

namespace nuvrel::tui {

struct splashState {
  int64_t id = 0;
  bool reduce = false;
};
struct saverState {
  int64_t frame = 0;
};

}  // namespace nuvrel::tui
