/*
 * Checks the two fonts at three levels: the width and height computed for a text, the rows
 * RenderSize draws, and the glyph tables beneath them. Drawn rows are turned into plain letters
 * first, so expected pictures can be read and a string's length equals its columns.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "art/font.hpp"

namespace nuvrel::art {
namespace {

// The rows written with F "█", L "░", U "▀", D "▄" and "." for a blank.
std::vector<std::string> spelled(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string s;
    // Each block character takes three bytes in UTF-8, hence the steps of 3. An unexpected byte
    // becomes '?', so it fails the comparison instead of vanishing.
    for (size_t i = 0; i < r.size();) {
      std::string_view rest(r.data() + i, r.size() - i);
      if (rest.starts_with("█")) s += 'F', i += 3;
      else if (rest.starts_with("░")) s += 'L', i += 3;
      else if (rest.starts_with("▀")) s += 'U', i += 3;
      else if (rest.starts_with("▄")) s += 'D', i += 3;
      else s += (r[i] == ' ' ? '.' : '?'), ++i;
    }
    out.push_back(s);
  }
  return out;
}

// A large glyph adds one column after itself, so "I." is (4+1) + (2+1) = 8; small glyphs have one
// column only between them, so it is 3+1+1 = 5. One unsupported character makes the whole width 0.
TEST(Font, Widths) {
  struct Case {
    const char* text;
    int large, small;
  } cases[] = {
      {"A", 7, 5}, {"ab", 14, 11}, {"", 0, 0}, {"É", 0, 0}, {"a!", 0, 0}, {"I.", 8, 5}, {"MW", 18, 11}, {"a b", 19, 15},
  };
  for (auto c : cases) {
    EXPECT_EQ(Width(c.text, false), c.large) << c.text;
    EXPECT_EQ(Width(c.text, true), c.small) << c.text;
  }
  EXPECT_EQ(Height(false), 6);
  EXPECT_EQ(Height(true), 3);
  EXPECT_FALSE(Supported("à"));  // only a-z fold
  EXPECT_TRUE(Supported("nuvrel_2.0-x y"));
}

TEST(Font, RenderSizeDrawsTheLetterA) {
  // Seven columns are needed, so six must give a refusal with no rows, not a clipped letter.
  EXPECT_FALSE(RenderSize("A", false, 6).ok);
  EXPECT_TRUE(RenderSize("A", false, 6).rows.empty());
  EXPECT_FALSE(RenderSize("", true, 80).ok);

  auto large = RenderSize("A", false, 7);
  ASSERT_TRUE(large.ok);
  EXPECT_EQ(spelled(large.rows),
            (std::vector<std::string>{".FFFF..", "FFLLFF.", "FFFFFFL", "FFLLFFL", "FFL.FFL", ".LL..LL"}));
  // A small line packs two glyph rows into half blocks: DUUUD is .###. above #...#.
  auto small = RenderSize("a", true, 5);
  ASSERT_TRUE(small.ok);
  EXPECT_EQ(spelled(small.rows), (std::vector<std::string>{"DUUUD", "FDDDF", "F...F"}));

  auto word = RenderSize("NUVREL", true, 80);  // always the font's height, every row the text's width
  ASSERT_TRUE(word.ok);
  ASSERT_EQ(word.rows.size(), 3u);
  for (const auto& r : spelled(word.rows)) EXPECT_EQ(r.size(), size_t(Width("NUVREL", true)));
  EXPECT_EQ(RenderSize("NUVREL", false, 80).rows.size(), 6u);
}

TEST(Font, EveryGlyphHasItsHeightAndWidthAndNoTwoAlike) {
  struct FontCase {
    bool small;
    size_t rows;
    size_t usual;
    // Characters whose width differs from the usual one.
    std::vector<std::pair<char, size_t>> odd;
  } fonts[] = {
      {false, 5, 6, {{'I', 4}, {'M', 8}, {'W', 8}, {' ', 4}, {'.', 2}}},
      {true, 6, 5, {{'I', 3}, {' ', 3}, {'.', 1}}},
  };
  for (const auto& f : fonts) {
    std::set<std::vector<std::string_view>> seen;
    ASSERT_EQ(glyphChars().size(), 40u);
    for (char c : glyphChars()) {
      const auto& g = glyph(c, f.small);
      size_t want = f.usual;
      for (auto [oc, ow] : f.odd)
        if (oc == c) want = ow;
      ASSERT_EQ(g.size(), f.rows) << c << " small " << f.small;
      for (auto row : g) {
        EXPECT_EQ(row.size(), want) << c << " small " << f.small;
        EXPECT_EQ(row.find_first_not_of("#."), std::string_view::npos) << c;
      }
      // The set refuses a glyph already seen, which catches two characters drawn alike.
      EXPECT_TRUE(seen.insert(g).second) << c << " repeats another glyph, small " << f.small;
    }
    EXPECT_EQ(glyph('q', f.small), glyph('Q', f.small));
    EXPECT_TRUE(glyph('!', f.small).empty());
  }
}

}  // namespace
}  // namespace nuvrel::art
