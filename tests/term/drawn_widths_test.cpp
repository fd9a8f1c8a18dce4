/*
 * Checks how DrawnWidths turns cursor position reports into a verdict on whether a cluster is as
 * wide on screen as a width mode measures it. Probe gives the text to write, Learn takes each
 * reported row and column, and AsMeasured answers from what was learned. The order matters: a
 * report that comes before the probe is refused.
 */
#include "term/drawn_widths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nuvrel::term {
namespace {

using Answer = DrawnWidths::Answer;

TEST(DrawnWidths, TheProbeIsWrittenOnceOnAScreenThatHoldsIt) {
  DrawnWidths d;
  EXPECT_EQ(d.Learn(2, 7), Answer::NotOurs);  // nothing asked yet
  // Seven columns or four rows are too few. Such a refusal does not use up the one probe, as the
  // 80 by 5 call below still gets it.
  EXPECT_EQ(d.Probe(7, 24), "");
  EXPECT_EQ(d.Probe(80, 4), "");
  const std::string probe = d.Probe(80, 5);
  for (int row : {2, 3, 4, 5}) EXPECT_NE(probe.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos);
  EXPECT_EQ(probe.find("\x1b[1;1H"), std::string::npos);  // a report of row 1 reads as a key
  size_t asks = 0;
  for (size_t at = probe.find("\x1b[6n"); at != std::string::npos; at = probe.find("\x1b[6n", at + 1)) ++asks;
  EXPECT_EQ(asks, 4U);
  EXPECT_EQ(d.Probe(80, 24), "");  // once a run
}

// The answers (row, column) to the probe and the clusters each then vouches for, in each mode.
TEST(DrawnWidths, AnswersTellWhichClustersAreDrawnAsMeasured) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467", thumb = "\U0001F44D\U0001F3FD",
                    flag = "\U0001F1EB\U0001F1F7", heart = "\u2764\uFE0F",
                    coder = "\U0001F469\U0001F3FD\u200D\U0001F4BB", rainbow = "\U0001F3F3\uFE0F\u200D\U0001F308",
                    accent = "e\u0301";
  struct Check {
    std::string cluster;
    bool codePoint, grapheme;  // drawn as measured in each mode
  };
  struct Case {
    std::string name;
    std::vector<std::pair<std::pair<int, int>, Answer>> answers;
    std::vector<Check> checks;
  };
  const auto as = Answer::AsMeasured, apart = Answer::Apart, no = Answer::NotOurs;
  // A reported column is one past the cells drawn: on row 2, column 7 means six cells, three emoji
  // of two cells each, while column 3 means two cells, the family drawn whole. A row's first
  // answer settles it, so 2;7 after 2;0 is not ours. An Apart answer also takes away trust held by
  // default, as the flag shows. The coder has both a skin tone and a joiner, so it fits a mode
  // only if both kinds do.
  const std::vector<Case> cases{
      {"never answered: trusted only where both measures agree",
       {},
       {{family, false, false},
        {thumb, false, false},
        {heart, false, false},
        {flag, true, true},
        {accent, true, true}}},
      {"code point by code point, as xterm",
       {{{2, 7}, as}, {{3, 5}, as}, {{4, 3}, as}, {{5, 2}, as}},
       {{family, true, false},
        {thumb, true, false},
        {heart, true, false},
        {flag, true, true},
        {coder, true, false},
        {rainbow, true, false}}},
      {"whole, without the grapheme mode",
       {{{2, 3}, as}, {{3, 3}, as}, {{4, 3}, as}, {{5, 3}, as}},
       {{family, false, true}, {thumb, false, true}, {heart, false, true}, {coder, false, true}}},
      {"odd, repeated and stray answers",
       {{{2, 0}, apart}, {{2, 7}, no}, {{4, 5}, apart}, {{1, 3}, no}, {{6, 3}, no}, {{3, 5}, as}},
       {{family, false, false},
        {flag, false, false},
        {thumb, true, false},
        {coder, false, false},
        {accent, true, true}}},
      {"kinds drawn each its own way",
       {{{2, 3}, as}, {{3, 5}, as}},
       {{coder, false, false}, {thumb, true, false}, {family, false, true}, {heart, false, false}}},
  };
  for (const auto& c : cases) {
    // A new object for each case, since the probe is given once and answers stay.
    DrawnWidths d;
    ASSERT_FALSE(d.Probe(80, 24).empty());
    for (const auto& [at, want] : c.answers) {
      EXPECT_EQ(d.Learn(at.first, at.second), want) << c.name << ": " << at.first << ";" << at.second;
    }
    for (const auto& k : c.checks) {
      EXPECT_EQ(d.AsMeasured(k.cluster, WidthMode::CodePoint), k.codePoint) << c.name << ": " << k.cluster;
      EXPECT_EQ(d.AsMeasured(k.cluster, WidthMode::Grapheme), k.grapheme) << c.name << ": " << k.cluster;
    }
  }
}

}  // namespace
}  // namespace nuvrel::term
