/*
 * Converts durations between text such as "1h30m" and a count of nanoseconds. Parsing reads number
 * and unit pairs from left to right and adds them up unsigned, applying the sign at the end.
 * Formatting fills a buffer from its end towards the front, so the unit letter is written first
 * and the leading digits last. The helpers take digits off the text or the number they are given,
 * so the order of their calls matters.
 */
#include "clientconfig/duration.hpp"

#include <cstdint>
#include <optional>
#include <utility>

#include "base/strutil.hpp"

namespace nuvrel::clientconfig {

namespace {

constexpr std::uint64_t limit = std::uint64_t{1} << 63;  // one past the largest positive span

std::optional<std::uint64_t> unitOf(std::string_view u) {
  // Both the micro sign and the Greek mu are accepted. The largest unit is the hour.
  static constexpr std::pair<std::string_view, std::uint64_t> units[] = {
      {"ns", 1},         {"us", 1'000},        {"\u00b5s", 1'000},    {"\u03bcs", 1'000},
      {"ms", 1'000'000}, {"s", 1'000'000'000}, {"m", 60'000'000'000}, {"h", 3'600'000'000'000},
  };
  for (const auto& [name, size] : units) {
    if (u == name) return size;
  }
  return std::nullopt;
}

// Leading decimal digits; nullopt when they overflow the span's range.
std::optional<std::uint64_t> leadingInt(std::string_view& s) {
  std::uint64_t x = 0;
  size_t i = 0;
  for (; i < s.size() && strutil::IsDigit(s[i]); ++i) {
    // Checked before multiplying: with x at most limit / 10, x * 10 plus a digit still fits in 64
    // bits.
    if (x > limit / 10) return std::nullopt;
    x = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (x > limit) return std::nullopt;
  }
  s.remove_prefix(i);
  return x;
}

// Leading fraction digits; digits beyond the precision of the range are dropped.
std::uint64_t leadingFraction(std::string_view& s, double& scale) {
  std::uint64_t x = 0;
  bool overflow = false;
  size_t i = 0;
  for (; i < s.size() && strutil::IsDigit(s[i]); ++i) {
    // Surplus digits are still consumed so that the text left over starts at the unit. Only digits
    // that were kept raise scale: "25" gives 25 with scale 100.
    if (overflow) continue;
    if (x > (limit - 1) / 10) {
      overflow = true;
      continue;
    }
    std::uint64_t y = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (y > limit) {
      overflow = true;
      continue;
    }
    x = y;
    scale *= 10;
  }
  s.remove_prefix(i);
  return x;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Writes v's low prec digits as a fraction (trailing zeros dropped) in front of buf[w]; returns the
// new start and what remains of v.
size_t fmtFrac(char* buf, size_t w, std::uint64_t& v, int prec) {
  // Zeros are skipped until the first non-zero digit. With prec 3, 1500 writes ".5" and leaves 1;
  // 2000 writes nothing, not even the point, and leaves 2.
  bool print = false;
  for (int i = 0; i < prec; ++i) {
    int digit = static_cast<int>(v % 10);
    print = print || digit != 0;
    if (print) buf[--w] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) buf[--w] = '.';
  return w;
}

size_t fmtInt(char* buf, size_t w, std::uint64_t v) {
  // The loop below writes nothing for zero, but "1m0s" needs the digit.
  if (v == 0) {
    buf[--w] = '0';
    return w;
  }
  while (v > 0) {
    buf[--w] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return w;
}

}  // namespace

// Value is set only on success. For "1.5h" the whole part is 1, f is 5 and scale 10, which gives
// 3.6e12 + 5 * 3.6e11 = 5.4e12 ns.
Status Duration::UnmarshalText(std::string_view text) {
  const std::string_view orig = text;
  auto invalid = [&] { return errors::Fail("invalid duration " + quoted(orig)); };
  std::string_view s = text;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // A bare zero, signed or not, is the one number accepted without a unit.
  if (s == "0") {
    value = std::chrono::nanoseconds(0);
    return {};
  }
  if (s.empty()) return invalid();
  std::uint64_t d = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || strutil::IsDigit(s[0]))) return invalid();
    size_t before = s.size();
    auto v = leadingInt(s);
    if (!v) return invalid();
    bool pre = before != s.size();
    bool post = false;
    std::uint64_t f = 0;
    double scale = 1;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      size_t at = s.size();
      f = leadingFraction(s, scale);
      post = at != s.size();
    }
    // Digits are needed on at least one side of the point: ".5s" and "5.s" pass, ".s" does not.
    if (!pre && !post) return invalid();
    // The unit runs to the next digit or point, so a blank becomes part of it and "1h 30m" fails
    // on the unit "h ".
    size_t i = 0;
    while (i < s.size() && s[i] != '.' && !strutil::IsDigit(s[i])) ++i;
    if (i == 0) return errors::Fail("missing unit in duration " + quoted(orig));
    std::string_view u = s.substr(0, i);
    s.remove_prefix(i);
    auto unit = unitOf(u);
    if (!unit) return errors::Fail("unknown unit " + quoted(u) + " in duration " + quoted(orig));
    // Dividing the limit avoids an overflow in the multiplication that follows.
    if (*v > limit / *unit) return invalid();
    *v *= *unit;
    if (f > 0) {
      *v += static_cast<std::uint64_t>(static_cast<double>(f) * (static_cast<double>(*unit) / scale));
      if (*v > limit) return invalid();
    }
    d += *v;
    if (d > limit) return invalid();
  }
  // A magnitude of exactly 2^63 fits only with a minus sign, as the smallest 64-bit value.
  if (!neg && d > limit - 1) return invalid();
  value = std::chrono::nanoseconds(neg ? static_cast<std::int64_t>(0 - d) : static_cast<std::int64_t>(d));
  return {};
}

std::string Duration::MarshalText() const {
  char buf[32];
  size_t w = sizeof buf;
  const std::int64_t ns = value.count();
  std::uint64_t u = static_cast<std::uint64_t>(ns);
  const bool neg = ns < 0;
  // Negated as unsigned, because the smallest value has no positive counterpart in int64_t.
  if (neg) u = 0 - u;
  if (u < 1'000'000'000) {
    int prec = 0;
    buf[--w] = 's';
    if (u == 0) return "0s";
    if (u < 1'000) {
      buf[--w] = 'n';
    } else if (u < 1'000'000) {
      prec = 3;
      // Filling backwards puts the second byte of the sign in first.
      buf[--w] = '\xb5';  // U+00B5, two bytes in UTF-8
      buf[--w] = '\xc2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    w = fmtFrac(buf, w, u, prec);
    w = fmtInt(buf, w, u);
  } else {
    buf[--w] = 's';
    // Takes nine digits off u and leaves whole seconds. 5400 s then gives 0 seconds, 30 minutes
    // and 1 hour: "1h30m0s".
    w = fmtFrac(buf, w, u, 9);
    w = fmtInt(buf, w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      w = fmtInt(buf, w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        w = fmtInt(buf, w, u);
      }
    }
  }
  if (neg) buf[--w] = '-';
  return std::string(buf + w, sizeof buf - w);
}

}  // namespace nuvrel::clientconfig
