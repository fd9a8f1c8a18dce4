// Error words made a sentence.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::tui {

// Trimmed, a lower-case first letter (any script) upper-cased, and closed with its stop (withStop); empty stays empty.
std::string sentence(std::string_view text);
// The text with its full stop: "." added unless it ends in ".", "!", "?" or the "…" of a cut, which
// is its stop already; empty stays empty. Every sentence made of outside words closes here.
std::string withStop(std::string text);

}  // namespace nuvrel::tui
