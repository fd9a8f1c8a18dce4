/*
 * Splits a count of seconds by dividing through the units, largest first.
 */
#include "tui/draw/span.hpp"

#include <fmt/format.h>

namespace nuvrel::tui {

std::string spanText(int64_t s) {
  if (s <= 0) return "no time";
  const std::pair<int64_t, const char*> units[] = {{86400, "d"}, {3600, "h"}, {60, "m"}, {1, "s"}};
  std::string out;
  int parts = 0;
  for (auto [size, unit] : units) {
    int64_t n = s / size;
    s %= size;
    // A zero unit uses up no part, so 86405 gives "1d 5s".
    if (n == 0 || parts == 2) continue;
    out += (parts++ ? " " : "") + fmt::format("{}{}", n, unit);
  }
  return out;
}

}  // namespace nuvrel::tui
