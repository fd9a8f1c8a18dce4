/*
 * These tests pin the text form of durations in both directions, down to single nanoseconds and
 * out to the limits of 64 bits. Reading is lenient about form, but writing yields one fixed text
 * for a value, and that text must read back to the same value.
 */
#include "clientconfig/duration.hpp"

#include <gtest/gtest.h>

namespace nuvrel::clientconfig {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

TEST(Duration, ReadsEveryUnitSignAndFraction) {
  // The micro sign is accepted as U+00B5 and as the Greek letter U+03BC. The last rows reach the
  // exact 64-bit limits, where one more nanosecond would overflow.
  const std::pair<std::string_view, nanoseconds> cases[] = {
      {"0", 0ns},
      {"0s", 0ns},
      {"-0", 0ns},
      {"720h", 720h},
      {"1h30m", 90min},
      {"10s", 10s},
      {"1.5s", 1500ms},
      {"300ms", 300ms},
      {"1us", 1us},
      {"1\u00b5s", 1us},
      {"1\u03bcs", 1us},
      {"7ns", 7ns},
      {"-1.5h", -90min},
      {"+2m", 2min},
      {".5s", 500ms},
      {"1.s", 1s},
      {"1h1m1s1ms1us1ns", 1h + 1min + 1s + 1ms + 1us + 1ns},
      {"9223372036854775807ns", nanoseconds(INT64_MAX)},
      {"-9223372036854775808ns", nanoseconds(INT64_MIN)},
      {"2562047h47m16.854775807s", nanoseconds(INT64_MAX)},
  };
  for (const auto& [text, want] : cases) {
    Duration d;
    auto st = d.UnmarshalText(text);
    ASSERT_TRUE(st) << text << ": " << st.error().text();
    EXPECT_EQ(d.value, want) << text;
  }
}

TEST(Duration, RefusesMalformedText) {
  for (std::string_view text : {"", "-", "s", "10", "1.5", ".s", "1x", "1 s", "10S", "1h 30m", "9223372036854775808ns",
                                "2562048h", "1e3s", "--1s"}) {
    // Starting from 5s shows that a refused text leaves the old value in place.
    Duration d{5s};
    EXPECT_FALSE(d.UnmarshalText(text)) << text;
    EXPECT_EQ(d.value, 5s) << text;
  }
  Duration d;
  EXPECT_EQ(d.UnmarshalText("10").error().text(), "missing unit in duration \"10\"");
  EXPECT_EQ(d.UnmarshalText("3d").error().text(), "unknown unit \"d\" in duration \"3d\"");
}

TEST(Duration, WritesTheShortestText) {
  // Below a second one unit is used, as in "1.5ms"; from a minute up, zero seconds are still
  // written, so 90 minutes gives "1h30m0s".
  const std::pair<nanoseconds, std::string_view> cases[] = {
      {0ns, "0s"},
      {1ns, "1ns"},
      {1500ns, "1.5\u00b5s"},
      {500us, "500\u00b5s"},
      {1500us, "1.5ms"},
      {10s, "10s"},
      {2500ms, "2.5s"},
      {2min, "2m0s"},
      {90min, "1h30m0s"},
      {720h, "720h0m0s"},
      {-90s, "-1m30s"},
      {1h + 1ns, "1h0m0.000000001s"},
      {nanoseconds(INT64_MIN), "-2562047h47m16.854775808s"},
  };
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(Duration{value}.MarshalText(), want);
    Duration back;
    ASSERT_TRUE(back.UnmarshalText(want)) << want;
    EXPECT_EQ(back.value, value) << want;
  }
}

}  // namespace
}  // namespace nuvrel::clientconfig
