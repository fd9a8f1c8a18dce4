#include "term/width.hpp"

#include <gtest/gtest.h>

namespace nuvrel::term {
namespace {

TEST(Width, PerGraphemeCluster) {
  struct Case {
    std::string text;
    int width;
  };
  std::vector<Case> cases{
      {"", 0},
      {"abc", 3},
      {"日本", 4},
      {"e\u0301", 1},                     // combining accent
      {"\u0e01\u0e33", 2},                // Thai with a spacing vowel sign: one cluster of 2
      {"\U0001F1E9\U0001F1EA", 2},        // a flag
      {"\u2764\ufe0f", 2},                // emoji presentation
      {"1\ufe0f\u20e3", 2},               // keycap
      {"\u263a\x1b[31m\ufe0f", 1},        // a VS16 after a sequence joins the character before it
      {"\U0001F468\u200d\U0001F469", 2},  // joined emoji
      {"\x1b[1;31mred\x1b[m", 3},         // escapes count zero
      {"\x1b]8;id=1;https://x\ahere\x1b]8;;\a", 4},
      {"ab\nabcd\nx", 4},  // the widest line
  };
  for (const auto& c : cases) EXPECT_EQ(Width(c.text, WidthMode::Grapheme), c.width) << c.text;
}

TEST(Width, CodePointModeMeasuresAsATerminalWithoutClusters) {
  struct Case {
    std::string text;
    int grapheme, codePoint;
  };
  std::vector<Case> cases{
      {"abc日本", 7, 7},
      {"e\u0301", 1, 1},
      {"\u2764\ufe0f", 2, 1},
      {"\U0001F44D\U0001F3FD", 2, 4},  // skin tone
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467", 2, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Width(c.text, WidthMode::Grapheme), c.grapheme) << c.text;
    EXPECT_EQ(Width(c.text, WidthMode::CodePoint), c.codePoint) << c.text;
    EXPECT_EQ(ClusterWidth(c.text, WidthMode::CodePoint), c.codePoint) << c.text;
  }
  // The functions without a mode use the process-wide one.
  SetWidthMode(WidthMode::CodePoint);
  EXPECT_EQ(Width("\u2764\ufe0f"), 1);
  EXPECT_EQ(Truncate("\U0001F44D\U0001F3FDx", 4), "\U0001F44D\U0001F3FD");
  SetWidthMode(WidthMode::Grapheme);
  EXPECT_EQ(Width("\u2764\ufe0f"), 2);
  EXPECT_EQ(Truncate("\U0001F44D\U0001F3FDx", 3), "\U0001F44D\U0001F3FDx");
}

TEST(Width, TruncateKeepsEscapesAndWholeClusters) {
  EXPECT_EQ(Truncate("abcdef", 4), "abcd");
  EXPECT_EQ(Truncate("abc", 4), "abc");
  EXPECT_EQ(Truncate("\x1b[1mabcdef\x1b[m", 2), "\x1b[1mab\x1b[m");
  EXPECT_EQ(Truncate("日本語", 3), "日");  // a wide character never half-drawn
  EXPECT_EQ(Truncate("\x1b]8;;u\aabc\x1b]8;;\a", 1), "\x1b]8;;u\aa\x1b]8;;\a");
  EXPECT_EQ(Truncate("abc", 0), "");
}

TEST(Width, ClustersAreReportedWithTheirWidths) {
  std::vector<std::pair<std::string, int>> got;
  ForEachCluster("a日e\u0301", [&](std::string_view c, int w) {
    got.emplace_back(std::string(c), w);
    return true;
  });
  std::vector<std::pair<std::string, int>> want{{"a", 1}, {"日", 2}, {"e\u0301", 1}};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace nuvrel::term
