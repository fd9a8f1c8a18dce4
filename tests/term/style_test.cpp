/*
 * Checks the exact bytes a Style renders under each colour profile, how a Color is brought down to
 * a smaller palette, and how a profile is picked from environment variables. The cases pass
 * profiles and variables in as arguments, so the terminal running the tests does not sway the
 * results.
 */
#include "term/style.hpp"

#include <gtest/gtest.h>

#include <map>

namespace nuvrel::term {
namespace {

TEST(Style, RendersForEachProfile) {
  Style s;
  s.Foreground(Color::RGB(255, 0, 0)).Bold();
  EXPECT_EQ(s.Render("x", Profile::TrueColor), "\x1b[1;38;2;255;0;0mx\x1b[m");
  // Pure red is a corner of the 6x6x6 colour cube: 16 + 36 * 5 = 196.
  EXPECT_EQ(s.Render("x", Profile::ANSI256), "\x1b[1;38;5;196mx\x1b[m");
  EXPECT_EQ(s.Render("x", Profile::ANSI16), "\x1b[1;91mx\x1b[m");
  // Bold survives without colour; a style left with nothing to write adds no escapes, not even the
  // closing reset.
  EXPECT_EQ(s.Render("x", Profile::NoColor), "\x1b[1mx\x1b[m");
  EXPECT_EQ(Style().Foreground(Color::RGB(1, 2, 3)).Render("x", Profile::NoColor), "x");
  EXPECT_EQ(Style().Background(Color::Basic(2)).Render("x", Profile::ANSI16), "\x1b[42mx\x1b[m");
  EXPECT_EQ(Style().Foreground(Color::Indexed(244)).Render("x", Profile::ANSI256), "\x1b[38;5;244mx\x1b[m");
}

TEST(Style, EachLineIsStyledOnItsOwn) {
  EXPECT_EQ(Style().Underline().Render("a\n\nb", Profile::ANSI16), "\x1b[4ma\x1b[m\n\n\x1b[4mb\x1b[m");
}

TEST(Style, GreysAndColoursComeDownToTheNearestEntry) {
  // Grey 128 sits exactly on the grey ramp: 232 + (128 - 8) / 10 = 244.
  EXPECT_EQ(Color::RGB(128, 128, 128).For(Profile::ANSI256), Color::Indexed(244));
  EXPECT_EQ(Color::RGB(0, 0, 0).For(Profile::ANSI256), Color::Indexed(16));
  EXPECT_EQ(Color::RGB(0, 0, 230).For(Profile::ANSI16), Color::Basic(4));
  EXPECT_EQ(*Color::Hex("#0f0"), Color::RGB(0, 255, 0));
  EXPECT_FALSE(Color::Hex("0f0"));
  EXPECT_FALSE(Color::Hex("#12345g"));
}

TEST(Style, ProfileFromTheEnvironment) {
  auto env = [](std::map<std::string, std::string> m) {
    return [m](std::string_view k) -> std::optional<std::string> {
      auto it = m.find(std::string(k));
      if (it == m.end()) return std::nullopt;
      return it->second;
    };
  };
  EXPECT_EQ(DetectProfile(env({{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}})), Profile::NoColor);
  // An empty NO_COLOR counts as unset, so COLORTERM decides.
  EXPECT_EQ(DetectProfile(env({{"NO_COLOR", ""}, {"COLORTERM", "truecolor"}})), Profile::TrueColor);
  EXPECT_EQ(DetectProfile(env({{"TERM", "xterm-256color"}})), Profile::ANSI256);
  EXPECT_EQ(DetectProfile(env({{"TERM", "xterm"}})), Profile::ANSI16);
  EXPECT_EQ(DetectProfile(env({{"TERM", "dumb"}})), Profile::NoColor);
}

}  // namespace
}  // namespace nuvrel::term
