/*
 * Checks, repairs and encodes UTF-8, leaving the judgement of each sequence to DecodeAt. Valid and
 * Repair share one walk: asciiRun skips plain bytes in blocks, then DecodeAt takes the one
 * character it stopped at.
 */
#include "sanitize/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace nuvrel::sanitize::utf8 {

namespace {

// The length of the run of ASCII bytes at `i`, read eight at a time.
std::size_t asciiRun(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  for (uint64_t w = 0; i + 8 <= s.size(); i += 8) {
    // memcpy reads the block at any alignment. A set high bit in one of the eight bytes ends the
    // block loop, and the byte loop then finds which one it was.
    std::memcpy(&w, s.data() + i, 8);
    if ((w & 0x8080808080808080u) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i - start;
}

}  // namespace

bool Valid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    i += asciiRun(s, i);
    if (i == s.size()) break;
    const Decoded d = DecodeAt(s, i);
    if (!d.valid) return false;
    i += d.len;
  }
  return true;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Repair(std::string_view s) {
  std::string out;
  // U+FFFD takes three bytes where the bad byte took one, so the 16 spare bytes cover eight
  // replacements before the string must grow.
  out.reserve(s.size() + 16);
  std::size_t copied = 0;  // where the valid text not yet copied starts
  std::size_t i = 0;
  while (i < s.size()) {
    i += asciiRun(s, i);
    if (i == s.size()) break;
    const Decoded d = DecodeAt(s, i);
    if (!d.valid) {
      out.append(s.substr(copied, i - copied));
      Append(out, kReplacement);
      // An invalid byte has length 1, so "a", 0xFF, "b" becomes "a", U+FFFD, "b".
      copied = i + d.len;
    }
    i += d.len;
  }
  out.append(s.substr(copied));
  return out;
}

}  // namespace nuvrel::sanitize::utf8
