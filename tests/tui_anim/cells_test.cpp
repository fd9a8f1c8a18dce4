// The nine cell animations: their shared contract (blank columns beside the wordmark, empty sizes,
// a NaN time), their character sets and the constants that shape each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fx/fx.hpp"
#include "tui/themes/cellanims.hpp"
#include "tui/themes/headeranim.hpp"

namespace nuvrel::tui {
namespace {

// Calls the animations as functions of width, height, a side flag and a time in seconds or the
// like, and inspects the returned grids cell by cell. A table of functions and permitted
// characters feeds the two tests of shared behaviour; the tests after them pin one animation each,
// through its grid or its helper functions. Time is an argument, so the tests step through it
// without a clock. Where a test searches many frames, it also counts its hits, so that a run with
// nothing to look at fails.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Glyph 0 and a space both count as blank, so no test depends on which of the two an animation
// leaves in an empty cell.
bool blankCell(const animCell& c) { return c.g == 0 || c.g == U' '; }

// One character per cell with blanks turned into spaces, so an index into the string is a column.
// Strengths are dropped: two rows can give equal strings and still differ in brightness.
std::u32string glyphs(const std::vector<animCell>& row) {
  std::u32string out;
  for (const auto& c : row) out += blankCell(c) ? U' ' : c.g;
  return out;
}

struct cellCase {
  // Doubles as the trace label and as the key looked up with animByName, so it has to match the
  // table's spelling.
  const char* name;
  cellFunc fn;
  std::u32string allowed;  // every character the animation may draw
};

const std::vector<cellCase>& cases() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<cellCase> all = {
      {"rain", rainField, std::u32string(codeChars) + U"%O0#&8$@+=-"},
      {"drift", driftField, U"░▒▓█▚╲"},
      {"fall", fallField, std::u32string(codeChars) + U":."},
      {"warp", warpField, U".·+*-="},
      {"spiral", spiralField, U"░▒▓█"},
      {"meter", meterField, U"▁▂▃▄▅▆▇█"},
      {"skyline", skylineField, U"▂▃▄▅▆▇█▓"},
      {"pulse", pulseField, std::u32string(ringChars)},
      {"embers", embersField, U"░▒▓█"},
  };
  return all;
}

TEST(CellAnimations, EveryFunctionKeepsTheContract) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    // The table carries the function under its name.
    EXPECT_TRUE(animByName(c.name).cell) << "no cell function in the table";
    // NaN goes through the same checks as the ordinary times: full size, blank lead and permitted
    // characters.
    for (double t : {0.0, 1.3, 77.0, kNaN}) {
      for (int h : {1, 3}) {
        cellRows rows = c.fn(60, h, true, t);
        ASSERT_EQ(rows.size(), static_cast<size_t>(h));
        for (const auto& row : rows) {
          ASSERT_EQ(row.size(), 60u);
          // With the side flag set, columns 0 to 2 must stay blank at every time and height tried
          // here.
          for (int x = 0; x < 3; ++x) EXPECT_TRUE(blankCell(row[static_cast<size_t>(x)])) << "t " << t << " x " << x;
          for (const auto& cell : row) {
            if (blankCell(cell)) continue;
            EXPECT_NE(c.allowed.find(cell.g), std::u32string::npos)
                << "t " << t << " char " << static_cast<int>(cell.g);
            // Comparisons with NaN are false, so a strength that became NaN fails these two lines
            // as well as one outside 0 to 1.
            EXPECT_GE(cell.v, 0);
            EXPECT_LE(cell.v, 1);
          }
        }
      }
    }
    // Zero width still yields the three rows asked for, each empty, while zero or negative height
    // yields no rows at all.
    cellRows narrow = c.fn(0, 3, false, 1.3);
    EXPECT_EQ(narrow.size(), 3u) << "width 0";
    for (const auto& row : narrow) EXPECT_TRUE(row.empty());
    EXPECT_TRUE(c.fn(40, 0, false, 1.3).empty()) << "height 0";
    EXPECT_TRUE(c.fn(-4, -1, true, 1.3).empty());
    for (bool side : {false, true}) {
      // NaN and infinity must draw the same characters as time 0. Only the characters are
      // compared, not the strengths.
      cellRows nan = c.fn(50, 3, side, kNaN), zero = c.fn(50, 3, side, 0);
      cellRows inf = c.fn(50, 3, side, std::numeric_limits<double>::infinity());
      for (size_t y = 0; y < 3; ++y) {
        EXPECT_EQ(glyphs(nan[y]), glyphs(zero[y]));
        EXPECT_EQ(glyphs(inf[y]), glyphs(zero[y]));
      }
    }
  }
}

// Strengths are compared exactly, which suits cells expected to be copied through unchanged.
bool same(const animCell& a, const animCell& b) { return a.g == b.g && a.v == b.v; }

TEST(CellAnimations, SomethingIsDrawnOnTheBandAndTheSides) {
  for (const auto& c : cases()) {
    // One count covers both shapes and all twenty times, so a single empty frame does not fail an
    // animation.
    int drawn = 0;
    for (double t = 0; t < 10; t += 0.5) {
      for (const auto& row : c.fn(60, 3, true, t)) {
        for (const auto& cell : row) drawn += blankCell(cell) ? 0 : 1;
      }
      cellRows band = c.fn(60, 1, false, t);
      for (const auto& cell : band[0]) drawn += blankCell(cell) ? 0 : 1;
    }
    EXPECT_GT(drawn, 0) << c.name;
  }
}

TEST(Rain, StreamsPerRowAndHeads) {
  // The expected counts fit one stream per nine whole columns, with at least one: 17 / 9 gives 1,
  // 18 / 9 gives 2 and 200 / 9 gives 22.
  for (auto [w, want] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {17, 1}, {18, 2}, {27, 3}, {200, 22}}) {
    EXPECT_EQ(rainStreams(w), want) << w;
  }
  // 17 columns never show two heads in a row; 18 sometimes do.
  for (auto [w, most] : std::vector<std::pair<int, int>>{{17, 1}, {18, 2}}) {
    int seen = 0;
    // Steps of 0.125 are exact in binary, so the 480 frames fall on the same times in every run.
    for (double t = 0; t < 60; t += 0.125) {
      for (const auto& row : rainField(w, 3, false, t)) {
        int heads = 0;
        for (const auto& c : row) {
          if (c.g == U'@') {
            ++heads;
            EXPECT_DOUBLE_EQ(c.v, 1) << "a head keeps its brightness";
          } else if (!blankCell(c)) {
            EXPECT_LT(c.v, 1) << "only a head is at full brightness";
          }
        }
        seen = std::max(seen, heads);
      }
    }
    // Equality checks both sides: no row ever had more heads than this, and at least one row
    // reached the number.
    EXPECT_EQ(seen, most) << w;
  }
}

TEST(Rain, TaperCharacters) {
  EXPECT_EQ(codeChars.size(), 27u);
  EXPECT_EQ(taperChars, U"%O0#&8$");
  struct row {
    // k counts from the head, where 0 gives '@', and n is the length. The taper scales with n: '+'
    // is expected at k 4 of 11 but at k 5 of 15.
    int k, n;
    char32_t want;  // 0: one of the taper characters
  };
  for (const row& c : std::vector<row>{{0, 11, U'@'}, {0, 15, U'@'}, {1, 11, 0}, {3, 11, 0}, {4, 11, U'+'},
                                       {5, 11, U'='}, {7, 11, U'='}, {8, 11, U'-'}, {10, 11, U'-'}, {5, 15, U'+'},
                                       {14, 15, U'-'}}) {
    // The fixed characters must hold at all three times; a taper position may change, but only
    // within the taper set.
    for (double t : {0.0, 0.4, 3.9}) {
      char32_t g = rainTaperGlyph(c.k, c.n, 5, 1, t);
      if (c.want) {
        EXPECT_EQ(g, c.want) << c.k << "/" << c.n;
      } else {
        EXPECT_NE(taperChars.find(g), std::u32string::npos) << c.k << "/" << c.n;
      }
    }
  }
  // A cell's code character holds between its steps and changes over time.
  EXPECT_EQ(codeGlyph(codeChars, 3, 1, 0.0, 0), codeGlyph(codeChars, 3, 1, 50.0, 0));
  std::u32string seen;
  // The last argument sets how fast the character changes: with 0 it was equal at times 0 and 50,
  // with 6 it must differ at least once within five seconds' worth of steps.
  for (double t = 0; t < 5; t += 0.1) seen += codeGlyph(codeChars, 3, 1, t, 6);
  EXPECT_GT(std::ranges::count_if(seen, [&](char32_t g) { return g != seen[0]; }), 0);
  // An empty character set has nothing to pick from and answers a space.
  EXPECT_EQ(codeGlyph(U"", 0, 0, 0, 1), U' ');
}

TEST(Drift, DropsUnderAndBetweenClouds) {
  int drops = 0;
  for (double t = 0; t < 20; t += 0.25) {
    cellRows tall = driftField(60, 3, true, t);
    // In the three-row form row 0 belongs to the clouds, so neither drop character may appear
    // there; drops are looked for in rows 1 and 2.
    for (const auto& c : tall[0]) EXPECT_TRUE(c.g != U'▚' && c.g != U'╲') << "a drop in the cloud row at " << t;
    for (size_t y = 1; y < 3; ++y) {
      for (const auto& c : tall[y]) drops += c.g == U'▚' ? 1 : 0;
    }
    // On the band every cloud character stays where the clouds put it.
    std::vector<animCell> clouds = cloudRow(60, false, t, 0.45);
    cellRows band = driftField(60, 1, false, t);
    for (size_t x = 0; x < 60; ++x) {
      // Cells the clouds leave blank are not checked, because a drop may be drawn there.
      if (!blankCell(clouds[x])) {
        EXPECT_TRUE(same(band[0][x], clouds[x])) << "a drop over a cloud at " << t << " x " << x;
      }
    }
  }
  EXPECT_GT(drops, 0);
}

TEST(Fall, TailsEndInColonAndDot) {
  int ended = 0;
  for (double t = 0; t < 20; t += 0.25) {
    cellRows rows = fallField(30, 12, false, t);
    for (size_t x = 0; x < 30; ++x) {
      // Walk each run of cells upward from its head; a run with room above it ends ":" then ".".
      for (int y = 11; y >= 0; --y) {
        if (blankCell(rows[static_cast<size_t>(y)][x])) continue;
        int top = y;
        while (top > 0 && !blankCell(rows[static_cast<size_t>(top - 1)][x])) --top;
        // Runs cut off by the top edge, runs touching the bottom row and runs under four cells are
        // passed over. A run from row 8 up to row 4 qualifies (8 - 4 = 4): row 4 must hold '.' and
        // row 5 ':'.
        if (top > 0 && y < 11 && y - top >= 3) {
          EXPECT_EQ(rows[static_cast<size_t>(top)][x].g, U'.') << t << " x " << x;
          EXPECT_EQ(rows[static_cast<size_t>(top + 1)][x].g, U':') << t << " x " << x;
          ++ended;
        }
        // Resumes above the run just measured; the loop's own decrement then steps past its top
        // cell.
        y = top;
      }
    }
  }
  EXPECT_GT(ended, 0);
}

TEST(Meter, BarsInEighths) {
  EXPECT_EQ(meterFills(1, 3), (std::vector<int>{8, 8, 8}));
  // Rows are listed from the top and fill from the bottom. Half of three rows is 12 of 24 eighths:
  // the bottom row takes 8, the middle one 4 and the top one none.
  EXPECT_EQ(meterFills(0.5, 3), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(meterFills(0, 1), (std::vector<int>{0}));
  // The index into barChars is the number of eighths filled, so a fill from meterFills picks its
  // character directly.
  EXPECT_EQ(barChars[8], U'█');
  EXPECT_EQ(barChars[4], U'▄');
  // Two columns a bar and a blank third; without the side flag the first bar starts at column 0.
  for (double t : {0.0, 2.5}) {
    cellRows band = meterField(30, 1, false, t);
    for (size_t x = 0; x < 30; ++x) EXPECT_EQ(blankCell(band[0][x]), x % 3 == 2) << x;
  }
}

TEST(Skyline, BandIsBarsOnly) {
  for (double t = 0; t < 10; t += 0.5) {
    cellRows band = skylineField(80, 1, false, t);
    for (const auto& c : band[0]) {
      if (!blankCell(c)) {
        // Narrower than the set in the case table: '▓' may appear in the taller form but not on
        // the one-row band.
        EXPECT_NE(std::u32string_view(U"▂▃▄▅▆▇█").find(c.g), std::u32string_view::npos);
      }
    }
  }
  // Taller, windows switch on and off and roofs appear.
  std::u32string seen;
  for (double t = 0; t < 10; t += 0.5) {
    for (const auto& row : skylineField(80, 3, true, t)) seen += glyphs(row);
  }
  for (char32_t g : {U'█', U'▓', U'▄'}) EXPECT_NE(seen.find(g), std::u32string::npos) << static_cast<int>(g);
}

TEST(Pulse, FrontsAtTimeZero) {
  // Without the side flag at width 40: L = 50, fronts at 0 and 25.
  std::u32string band = glyphs(pulseField(40, 1, false, 0)[0]);
  EXPECT_EQ(band[0], U'█');
  EXPECT_EQ(band[1], U' ');
  // Columns 20 to 26 show the trail brightening up to the front at column 25, with column 26 ahead
  // of it still blank.
  EXPECT_EQ(band.substr(20, 7), U"░▒▒▓██ ");
  // With it: lead 3, L = 47, fronts at 3 and 26.5.
  std::u32string side = glyphs(pulseField(40, 1, true, 0)[0]);
  EXPECT_EQ(side.substr(0, 5), U"   █ ");
  // Fronts lie half of L apart: 3 + 47 / 2 = 26.5, so column 26 is the last one lit.
  EXPECT_EQ(side[26], U'█');
  EXPECT_EQ(side[27], U' ');
}

TEST(Embers, HalfStrengthOnTheBand) {
  int lit = 0;
  for (double t : {0.0, 1.3, 4.0, 9.5}) {
    cellRows band = embersField(40, 3, false, t), sides = embersField(40, 3, true, t);
    for (size_t y = 0; y < 3; ++y) {
      for (size_t x = 16; x < 40; ++x) {
        // The small margin absorbs rounding. Blank cells are compared too, since their strength
        // has to obey the same bound.
        EXPECT_LE(band[y][x].v, 0.5 * sides[y][x].v + 1e-9) << y << "," << x;
        // Counts lit cells in the side form, because two blank grids would satisfy the bound
        // without proving anything.
        lit += blankCell(sides[y][x]) ? 0 : 1;
      }
    }
  }
  EXPECT_GT(lit, 0);
}

TEST(Warp, StarsFlyOutAsDotsThenStars) {
  std::u32string near, far;
  for (double t = 0; t < 10; t += 0.25) {
    for (const auto& row : warpField(40, 3, false, t)) {
      for (size_t x = 0; x < 40; ++x) {
        // '-' and '=' may appear at any column, so they are left out before the near and far
        // characters are gathered.
        if (blankCell(row[x]) || row[x].g == U'-' || row[x].g == U'=') continue;
        (x < 12 ? near : far) += row[x].g;
      }
    }
  }
  for (char32_t g : near) EXPECT_EQ(g, U'.');
  for (char32_t g : far) EXPECT_NE(g, U'.');
  // The loops above pass on an empty string, so both halves must have collected something.
  EXPECT_FALSE(near.empty());
  EXPECT_FALSE(far.empty());
}

}  // namespace
}  // namespace nuvrel::tui
