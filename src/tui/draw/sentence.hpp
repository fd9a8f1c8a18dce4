// Error words made a sentence.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::tui {

// Trimmed, a lower-case first letter (any script) upper-cased, "." added unless it ends in ".", "!" or "?"; empty stays
// empty.
std::string sentence(std::string_view text);

}  // namespace nuvrel::tui
