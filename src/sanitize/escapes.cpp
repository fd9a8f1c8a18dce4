#include "sanitize/clean.hpp"
#include "sanitize/utf8.hpp"

#include <cstring>

namespace nuvrel::sanitize::detail {
namespace {

constexpr unsigned char ESC = 0x1B, BEL = 0x07, CAN = 0x18, SUB = 0x1A, C1Lead = 0xC2;

bool in(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// The end of a control string (OSC, DCS, SOS, PM, APC) whose body starts at j.
std::size_t skipString(std::string_view s, std::size_t j) {
  const std::size_t n = s.size();
  for (; j < n; ++j) {
    const auto b = static_cast<unsigned char>(s[j]);
    if (b == BEL) return j + 1;
    if (b == ESC) return (j + 1 < n && s[j + 1] == '\\') ? j + 2 : j;
    if (b == CAN || b == SUB) return j;
    if (b == C1Lead && j + 1 < n && static_cast<unsigned char>(s[j + 1]) == 0x9C) return j + 2;
  }
  return n;
}

// Skips parameter bytes and one final byte of a CSI whose parameters start at j.
std::size_t skipCSI(std::string_view s, std::size_t j) {
  while (j < s.size() && in(static_cast<unsigned char>(s[j]), 0x20, 0x3F)) ++j;
  if (j < s.size() && in(static_cast<unsigned char>(s[j]), 0x40, 0x7E)) ++j;
  return j;
}

// The end of the escape sequence whose byte after ESC is at j.
std::size_t skipEsc(std::string_view s, std::size_t j) {
  const std::size_t n = s.size();
  if (j >= n) return n;
  const auto b = static_cast<unsigned char>(s[j]);
  switch (b) {
    case '[':
      return skipCSI(s, j + 1);
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      return skipString(s, j + 1);
    case 'N':
    case 'O':
      return (j + 1 < n && in(static_cast<unsigned char>(s[j + 1]), 0x20, 0x7E)) ? j + 2 : j + 1;
    default:
      break;
  }
  if (in(b, 0x20, 0x2F)) {
    while (j < n && in(static_cast<unsigned char>(s[j]), 0x20, 0x2F)) ++j;
    if (j < n && in(static_cast<unsigned char>(s[j]), 0x30, 0x7E)) ++j;
    return j;
  }
  if (in(b, 0x30, 0x7E)) return j + 1;
  return j;  // a control byte or a non-ASCII byte stays
}

}  // namespace

bool StripEscapes(std::string_view s, std::string& out) {
  if (std::memchr(s.data(), ESC, s.size()) == nullptr && std::memchr(s.data(), C1Lead, s.size()) == nullptr) {
    return false;
  }
  out.clear();
  out.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == ESC) {
      i = skipEsc(s, i + 1);
      continue;
    }
    if (b == C1Lead && i + 1 < n) {
      const auto c = static_cast<unsigned char>(s[i + 1]);
      if (c == 0x90 || c == 0x98 || c == 0x9D || c == 0x9E || c == 0x9F) {
        i = skipString(s, i + 2);
        continue;
      }
      if (c == 0x9B) {
        i = skipCSI(s, i + 2);
        continue;
      }
    }
    const unsigned len = b < 0x80 ? 1 : utf8::DecodeAt(s, i).len;
    out.append(s.substr(i, len));
    i += len;
  }
  return out.size() != n;
}

}  // namespace nuvrel::sanitize::detail
