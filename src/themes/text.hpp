// Small text helpers shared by the theme readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace nuvrel::themes {

// A decimal integer as Go's Atoi reads it: an optional sign, then digits only; none on overflow.
inline std::optional<int64_t> decimal(std::string_view s) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    if (v > (INT64_MAX - 9) / 10) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return neg ? -v : v;
}

// A palette index 0..15 written in decimal.
inline std::optional<int> paletteIndex(std::string_view s) {
  auto v = decimal(s);
  if (!v || *v < 0 || *v > 15) return std::nullopt;
  return static_cast<int>(*v);
}

inline std::vector<std::string_view> splitAll(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t p = s.find(sep);
    if (p == std::string_view::npos) {
      out.push_back(s);
      return out;
    }
    out.push_back(s.substr(0, p));
    s.remove_prefix(p + 1);
  }
}

}  // namespace nuvrel::themes
