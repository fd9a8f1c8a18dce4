/*
 * Encodes and decodes single UTF-8 characters. Decoding looks up what the lead byte allows, counts
 * how many bytes fit that, and then either builds the code point or reports an error; the check
 * for unfinished input uses the same two steps, so both agree on what is valid.
 */
#include "term/utf8.hpp"

namespace nuvrel::term {

// U+20AC takes the three-byte branch and appends E2 82 AC. A value of 0x110000 or more appends
// nothing.
void AppendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Length of the sequence a lead byte starts, with the allowed range of the second byte
// (which rules out overlong forms, surrogates and values above U+10FFFF).
struct Lead {
  // 0 marks a byte that cannot start a character: a continuation byte, C0, C1, or F5 and above.
  size_t len;
  unsigned char lo, hi;
};

Lead leadOf(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many leading bytes of s form a valid (possibly unfinished) sequence.
size_t validPrefix(std::string_view s, const Lead& l) {
  size_t i = 1;
  for (; i < s.size() && i < l.len; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    unsigned char lo = i == 1 ? l.lo : 0x80, hi = i == 1 ? l.hi : 0xBF;
    if (b < lo || b > hi) break;
  }
  return i;
}

}  // namespace

std::pair<char32_t, size_t> DecodeOneUTF8(std::string_view s) {
  if (s.empty()) return {0, 0};
  auto b0 = static_cast<unsigned char>(s[0]);
  Lead l = leadOf(b0);
  if (l.len == 1) return {b0, 1};
  if (l.len == 0) return {0xFFFD, 1};
  size_t ok = validPrefix(s, l);
  // One byte is consumed even when more of them fitted, so the caller can pick up again at the
  // very next byte.
  if (ok < l.len) return {0xFFFD, 1};
  // The shift leaves the payload bits of the lead byte: for length 3 the mask is 0x0F, so E2 82 AC
  // gives 2, then 130, then 8364 (U+20AC).
  char32_t cp = b0 & (0xFF >> (l.len + 1));
  for (size_t i = 1; i < l.len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return {cp, l.len};
}

bool IncompleteUTF8(std::string_view s) {
  if (s.empty()) return false;
  Lead l = leadOf(static_cast<unsigned char>(s[0]));
  // E2 82 is unfinished, as both bytes fit and a third is due. E2 41 is invalid, as the count
  // stops at 1.
  return l.len > s.size() && validPrefix(s, l) == s.size();
}

}  // namespace nuvrel::term
