/*
 * Converts one label between Unicode and Punycode. Both directions treat the label as a row of
 * deltas, each saying how far to move through the pairs of code point and insert position.
 * DecodeLabel turns digits into insertions, while EncodeLabel works upward from the smallest code
 * point outside ASCII. They agree only because both use the same threshold and adapt, and renew
 * the bias after each delta.
 */
#include "links/punycode.hpp"

#include <cstdint>
#include <limits>
#include <vector>

#include "sanitize/utf8.hpp"

namespace nuvrel::links {

const Error ErrBadPunycode = errors::New("links: bad punycode");

namespace {

namespace utf8 = sanitize::utf8;

constexpr std::int64_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kInitialBias = 72;
constexpr char32_t kInitialN = 128;
constexpr char kDelimiter = '-';
// Decoding refuses running values and weights beyond this, code points beyond Unicode, and labels
// longer than any host name needs.
constexpr std::int64_t kMaxValue = 71303104;
constexpr std::size_t kMaxDecoded = 255;

// Derives the next bias from the delta just handled, so that deltas of similar size need few
// digits. points counts the new code point too, so it is at least 1 and the division is defined.
std::int64_t adapt(std::int64_t delta, std::int64_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::int64_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Clamps k - bias to 1 through 26: with bias 72, k of 36 or 72 gives 1 and 108 gives 26. A digit
// below this value is the last of its number.
std::int64_t threshold(std::int64_t k, std::int64_t bias) {
  if (k <= bias) return kTMin;
  if (k >= bias + kTMax) return kTMax;
  return k - bias;
}

// 0-25 from a-z (or A-Z), 26-35 from 0-9; -1 for anything else.
int digitValue(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return c - '0' + 26;
  return -1;
}

char digitChar(std::int64_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::string toUTF8(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) utf8::Append(out, cp);
  return out;
}

}  // namespace

Result<std::string> DecodeLabel(std::string_view in) {
  std::vector<char32_t> out;
  // The last hyphen is the delimiter, so earlier ones are literal: "a-b-" followed by digits
  // starts out as "a-b".
  const std::size_t delim = in.rfind(kDelimiter);
  std::size_t pos = 0;
  if (delim != std::string_view::npos) {
    for (std::size_t j = 0; j < delim; ++j) {
      if (static_cast<unsigned char>(in[j]) >= 0x80) return errors::Fail(ErrBadPunycode);
      out.push_back(static_cast<unsigned char>(in[j]));
    }
    if (out.size() > kMaxDecoded) return errors::Fail(ErrBadPunycode);
    // A hyphen at position 0 is not skipped, and the digit loop then refuses it.
    if (delim > 0) pos = delim + 1;
  }
  std::int64_t n = kInitialN, i = 0, bias = kInitialBias;
  while (pos < in.size()) {
    const std::int64_t oldi = i;
    std::int64_t w = 1;
    for (std::int64_t k = kBase;; k += kBase) {
      if (pos >= in.size()) return errors::Fail(ErrBadPunycode);
      const int digit = digitValue(in[pos++]);
      if (digit < 0) return errors::Fail(ErrBadPunycode);
      // i and w are held to kMaxValue at each step and a digit is at most 35, so these 64-bit
      // products cannot overflow.
      i += digit * w;
      if (i > kMaxValue) return errors::Fail(ErrBadPunycode);
      const std::int64_t t = threshold(k, bias);
      if (digit < t) break;
      w *= kBase - t;
      if (w > kMaxValue) return errors::Fail(ErrBadPunycode);
    }
    const auto points = static_cast<std::int64_t>(out.size()) + 1;
    // i is at least 1 after an insertion, so oldi == 0 marks the first delta alone.
    bias = adapt(i - oldi, points, oldi == 0);
    // The quotient moves n forward and the remainder is the insert position. "tda" gives i = 19 +
    // 3 * 35 = 124; with points 1, n becomes 252 ("ü") at position 0.
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || out.size() >= kMaxDecoded) {
      return errors::Fail(ErrBadPunycode);
    }
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return toUTF8(out);
}

Result<std::string> EncodeLabel(std::string_view label) {
  std::vector<char32_t> in;
  for (std::size_t j = 0; j < label.size();) {
    const utf8::Decoded d = utf8::DecodeAt(label, j);
    if (!d.valid) return errors::Fail(ErrBadPunycode);
    in.push_back(d.cp);
    j += d.len;
  }
  constexpr std::uint64_t kMaxInt = std::numeric_limits<std::uint32_t>::max();
  std::string out;
  for (char32_t cp : in) {
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
  }
  const std::uint64_t basic = out.size();
  std::uint64_t handled = basic;
  // A label all in ASCII keeps this hyphen: "abc" becomes "abc-", which DecodeLabel reads back as
  // "abc".
  if (basic > 0) out.push_back(kDelimiter);
  std::uint64_t n = kInitialN, delta = 0;
  std::int64_t bias = kInitialBias;
  while (handled < in.size()) {
    std::uint64_t m = kMaxInt;
    for (char32_t cp : in) {
      if (cp >= n && cp < m) m = cp;
    }
    // Written as a division so that the sum below is known to fit in 32 bits before it is made.
    if (m - n > (kMaxInt - delta) / (handled + 1)) return errors::Fail(ErrBadPunycode);
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t cp : in) {
      // Code points below n are already in the output, and each is one position the decoder has to
      // step over.
      if (cp < n && ++delta > kMaxInt) return errors::Fail(ErrBadPunycode);
      if (cp != n) continue;
      auto q = static_cast<std::int64_t>(delta);
      for (std::int64_t k = kBase;; k += kBase) {
        const std::int64_t t = threshold(k, bias);
        if (q < t) break;
        out.push_back(digitChar(t + (q - t) % (kBase - t)));
        q = (q - t) / (kBase - t);
      }
      out.push_back(digitChar(q));
      bias = adapt(static_cast<std::int64_t>(delta), static_cast<std::int64_t>(handled + 1), handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

}  // namespace nuvrel::links
