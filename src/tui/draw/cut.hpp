// Long service text shown in a window: cut to a byte budget at a character boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuvrel::tui {

// The text whole when it fits in max bytes; else its first max bytes, less a character cut in two,
// followed by "…".
std::string cutBytes(std::string_view text, size_t max);

}  // namespace nuvrel::tui
