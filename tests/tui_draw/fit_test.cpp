#include "tui/draw/fit.hpp"

#include <gtest/gtest.h>

#include "term/width.hpp"

namespace nuvrel::tui {
namespace {

TEST(DrawFit, CasesGiveExactWidths) {
  struct Case {
    std::string text;
    int w;
    std::string want;
  };
  std::vector<Case> cases{
      {"abc", 5, "abc  "},
      {"abcdef", 4, "abc…"},
      {"abcdef", 1, "…"},
      {"abc", 0, ""},
      {"abc", -3, ""},
      {"日本語", 4, "日… "},  // a wide character ending one cell short: padded
      {"日本語", 6, "日本語"},
      {"a\nb\tc", 5, "a b c"},  // line feed and tab become blanks
      {"a\r\nb", 3, "a b"},     // CR LF is one cluster, one blank
      {"e\u0301tude", 3, "e\u0301t…"},
      {"\U0001F468\u200d\U0001F469\u200d\U0001F467 ok", 4, "\U0001F468\u200d\U0001F469\u200d\U0001F467 …"},
  };
  for (const auto& c : cases) {
    std::string got = Fit(c.text, c.w);
    EXPECT_EQ(got, c.want) << c.text << " to " << c.w;
    EXPECT_EQ(term::Width(got), std::max(0, c.w)) << c.text;
  }
}

TEST(DrawFit, TrimNeverPads) {
  EXPECT_EQ(Trim("abc", 10), "abc");
  EXPECT_EQ(Trim("abc", 0), "");
  EXPECT_EQ(Trim("abcdef", 4), "abc…");
  EXPECT_EQ(Trim("日本語", 4), "日…");
  EXPECT_EQ(Trim("x\ty", 5), "x y");
  EXPECT_EQ(cut(clusters("日本"), 1, true).first, "…");  // nothing fits: the tail alone
}

// An item cut short keeps a readable part of its own text, or is left out: never "…" alone.
TEST(DrawFit, ReadableTrimKeepsAPartWorthReadingOrNothing) {
  struct Case {
    std::string text;
    int w;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{{"garden", 6, "garden"},
                                         {"garden", 5, "gard…"},
                                         {"garden", 4, ""},
                                         {"garden", 3, ""},
                                         {"  new", 5, "  new"},
                                         {"  new", 4, ""},
                                         {"  waiting", 6, ""},
                                         {"  waiting", 7, "  wait…"},
                                         {"日本語の名前", 5, "日本…"},
                                         {"日本語の名前", 4, ""},
                                         {" \u00b7 rule 1", 7, ""},
                                         {" \u00b7 rule 1", 8, " \u00b7 rule\u2026"},
                                         {"posts today 0 \u00b7 used", 17, "posts today 0\u2026"},
                                         {"ab   cdefgh", 6, ""},
                                         {"abcd   efgh", 8, "abcd…"},
                                         {"a long place", 5, ""},
                                         {"a long place", 6, ""},  // "lon": a cut word keeps four letters
                                         {"a long place", 7, "a long…"},
                                         {"s/cpp-async", 5, ""},
                                         {"s/cpp-async", 6, "s/cpp…"},
                                         {"x", 0, ""}}) {
    EXPECT_EQ(readableTrim(c.text, c.w), c.want) << c.text << " " << c.w;
  }
}

TEST(DrawFit, WrapCases) {
  struct Case {
    std::string text;
    int w;
    std::string want;
  };
  std::vector<Case> cases{
      {"one two", 3, "one\ntwo"},
      {"one two", 7, "one two"},
      {"one  two", 9, "one  two"},  // spacing between words stays as typed
      {"one  two", 5, "one\ntwo"},  // and goes at a break
      {"    indented", 12, "    indented"},
      {"\tindented", 12, "    indented"},  // a tab counts four blanks
      {"    indented", 8, "indented"},     // indentation goes when the word does not fit beside it
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"日", 1, "…"},
      {"a\n\nb", 5, "a\n\nb"},
      {"a\r\nb", 5, "a\nb"},
      {"one two ", 7, "one two"},
      {"x longword", 5, "x\nlongw\nord"},
      {"a\x01"
       "b",
       5, "ab"},  // other controls are dropped
      {"", 5, ""},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrap(c.text, c.w), c.want) << c.text << " to " << c.w;
}

}  // namespace
}  // namespace nuvrel::tui
