// A span of time in words.
#pragma once

#include <cstdint>
#include <string>

namespace nuvrel::tui {

// The two largest non-zero parts of days, hours, minutes and seconds ("1d 1h", "59s"); 0 or less is "no time".
std::string spanText(int64_t seconds);

}  // namespace nuvrel::tui
