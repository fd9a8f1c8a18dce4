#include "sanitize/utf8.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace nuvrel::sanitize::utf8 {
namespace {

// One code point at a time: what the bulk copying must give.
std::string repairedSlowly(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = DecodeAt(s, i);
    if (d.valid) {
      out.append(s.substr(i, d.len));
    } else {
      Append(out, kReplacement);
    }
    i += d.len;
  }
  return out;
}

// Bad and multi-byte sequences at every offset of ASCII runs, across the eight-byte steps.
TEST(Utf8, RepairCopiesValidRunsWhole) {
  const std::string pieces[] = {"\xff", "\xc3", "\xc3\xa9", "\xed\xa0\x80", "\xe6\x97\xa5", "\xf0\x9f\x8e\x89", "\xc0\xaf", "\x80"};
  EXPECT_EQ(Repair(""), "");
  EXPECT_EQ(Repair("plain ascii text, longer than eight"), "plain ascii text, longer than eight");
  for (const std::string& p : pieces) {
    for (std::size_t before = 0; before < 18; ++before) {
      const std::string s = std::string(before, 'a') + p + std::string(17 - before, 'b') + p;
      EXPECT_EQ(Repair(s), repairedSlowly(s)) << before;
    }
  }
  std::mt19937 rng(5);
  for (int n = 0; n < 300; ++n) {
    std::string s;
    for (int k = 0; k < 40; ++k) s += rng() % 4 == 0 ? static_cast<char>(rng()) : static_cast<char>('a' + rng() % 26);
    EXPECT_EQ(Repair(s), repairedSlowly(s));
  }
}

}  // namespace
}  // namespace nuvrel::sanitize::utf8
