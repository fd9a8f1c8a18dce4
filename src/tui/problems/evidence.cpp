#include "tui/problems/problems.hpp"

namespace nuvrel::tui {

namespace {

// Takes a number from 1 to `max` without a leading zero off the front of s.
bool takeNumber(std::string_view& s, int maxDigits) {
  size_t n = 0;
  while (n < s.size() && n <= static_cast<size_t>(maxDigits) && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0 || n > static_cast<size_t>(maxDigits) || s[0] == '0') return false;
  s.remove_prefix(n);
  return true;
}

}  // namespace

std::string cleanEvidenceID(std::string_view label) {
  std::string_view s = label;
  if (s.empty() || std::string_view("AWPR").find(s[0]) == std::string_view::npos) return {};
  s.remove_prefix(1);
  if (!takeNumber(s, 5)) return {};
  if (s == ".q") return std::string(label);
  if (s.size() >= 2 && s[0] == '.' && (s[1] == 's' || s[1] == 'r')) {
    s.remove_prefix(2);
    if (!takeNumber(s, 3)) return {};
  }
  return s.empty() ? std::string(label) : std::string();
}

}  // namespace nuvrel::tui
