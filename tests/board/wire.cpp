/*
 * Header lookup for a recorded request, built on a comparison that ignores the case of letters.
 */
#include "board/wire.hpp"

#include <algorithm>
#include <cctype>

namespace nuvrel::testboard {

bool EqualFold(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads b for the whole length of a.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::optional<std::string> Request::HeaderValue(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (EqualFold(n, name)) return v;
  }
  return std::nullopt;
}

}  // namespace nuvrel::testboard
