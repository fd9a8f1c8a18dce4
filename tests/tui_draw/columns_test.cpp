/*
 * Checks how a list's columns get their widths and how cells are then laid out in them. Widths
 * come first: the widest text of each column goes into a colMeasure, and sizeCols shares out the
 * row from that and the colSpec bounds. colSegs then needs the same specs and those widths to cut,
 * pad and style the cells. keptCols saves the sizing step while its key and the terminal's width
 * mode stay the same.
 */
#include "tui/draw/columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/width.hpp"
#include "tui_draw/lines.hpp"

namespace nuvrel::tui {
namespace {

// A list of a name, a title and a count, each column's widest text given.
colWidths sized(const std::vector<colSpec>& cols, const std::vector<int>& widest, int w) {
  colMeasure need(cols.size());
  // A zero in widest stands for a column with no text, which the cases below expect to vanish with
  // its gap.
  for (size_t k = 0; k < widest.size(); ++k) need.take(k, widest[k]);
  return sizeCols(cols, need, w);
}

TEST(DrawColumns, EachColumnTakesItsWidestTextWithinItsBoundsAndTheFlexibleOneTheRest) {
  const colSpec flex{.flex = true, .least = 10};
  struct Case {
    std::string name;
    std::vector<colSpec> cols;
    std::vector<int> widest;
    int w;
    std::vector<int> want;
  };
  // Gaps are 1 cell unless a spec says otherwise, so 5 + 1 + 30 + 1 + 3 fills 40. In the yielding
  // case 36 leaves 34 for text, and 20 + 10 + 20 is 16 too many: rank 1 gives up 14 and stops at
  // its least of 6, rank 2 gives the other 2 and ends at 18. In the case of half the least, 30 and
  // 6 would leave the flexible column 2 cells, under 5, so the last column goes along with its gap
  // and 9 remain.
  const std::vector<Case> cases{
      {"as wide as the widest text", {{}, flex, {}}, {5, 30, 3}, 40, {5, 30, 3}},
      {"the flexible column takes the room the others leave", {{}, flex, {}}, {5, 10, 3}, 40, {5, 30, 3}},
      {"a column that holds nothing is not drawn, nor its gap", {{}, flex, {}}, {0, 10, 3}, 40, {0, 36, 3}},
      {"a bound of 0 leaves the column out", {{.most = 0}, flex, {}}, {5, 10, 3}, 40, {0, 36, 3}},
      {"a bound cuts while the flexible column has no room to spare",
       {{.most = 4}, flex, {}},
       {9, 40, 3},
       40,
       {4, 31, 3}},
      {"room to spare goes to a text the bound cuts, up to its widest",
       {{.most = 4}, flex, {}},
       {9, 10, 3},
       40,
       {9, 26, 3}},
      {"then to columns narrower than their least", {{.least = 8}, flex, {.least = 4}}, {5, 26, 3}, 40, {8, 26, 4}},
      {"a least is padding only out of the room to spare",
       {{.least = 8}, flex, {.least = 4}},
       {5, 40, 3},
       40,
       {5, 30, 3}},
      {"short of its least, the columns yield by rank down to their least",
       {{.most = 20, .least = 6, .yields = 2}, flex, {.most = 20, .least = 6, .yields = 1}},
       {20, 40, 20},
       36,
       {18, 10, 6}},
      {"a column yields no further than its least, and one that does not yield keeps its width",
       {{}, flex, {.least = 6, .yields = 1}},
       {26, 40, 6},
       40,
       {26, 6, 6}},
      {"short of half its least, a column that yields gives way whole",
       {{}, flex, {.least = 6, .yields = 1}},
       {30, 40, 6},
       40,
       {30, 9, 0}},
      {"gaps are the columns' own", {{}, flex, {.gap = 3}}, {5, 10, 3}, 40, {5, 28, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(sized(c.cols, c.widest, c.w).w, c.want) << c.name;
}

TEST(DrawColumns, ARowIsItsCellsInTheWidths) {
  const Theme th = monoTheme();
  const std::vector<colSpec> cols{
      {.most = 6}, {.flex = true}, {.align = colAlign::right}, {.align = colAlign::right, .role = &Theme::Dim}};
  // 6 + 12 + 4 + 3 cells and 3 gaps make the 28 that the rows below must fill, whatever their
  // cells hold.
  const colWidths ws{{6, 12, 4, 3}};
  auto text = [&](const std::vector<colCell>& cells) {
    const std::vector<seg> segs = colSegs(cols, ws, cells, th);
    EXPECT_EQ(segsWidth(segs), 28);
    return stripEscapes(row(28, false, segs, {}, th.Selected));
  };
  EXPECT_EQ(text({"ana", "Hello", "7", "3d"}), "ana    Hello           7  3d");
  // A text wider than its column is cut readably; one that cannot keep a readable part is left out.
  EXPECT_EQ(text({"helper-bot", "A long title for it", "1234", "now"}), "helpe… A long titl… 1234 now");
  // Cutting "ab cdefgh" to 6 cells leaves no readable part, so its column stays blank: 6 blanks
  // and the gap come before "Hi".
  EXPECT_EQ(text({"ab cdefgh", "Hi", "", ""}), "       Hi" + std::string(19, ' '));
  // Pieces the list lays out for the width: padded on the column's side, or laid out in it when wider.
  const colCell badge = colCell::laid([](int) { return std::vector<seg>{plain("bo"), plain(" [A]")}; });
  // The function ignores the width it is given and returns 24 cells, so the cut to 12 has to come
  // from the column.
  const colCell wide = colCell::laid([](int) { return std::vector<seg>{plain("Pieces wider than twelve")}; });
  EXPECT_EQ(text({badge, wide, "1", "1y"}), "bo [A] Pieces wide…    1  1y");
  // A column's cells are its role's, the padding included.
  const std::vector<seg> segs = colSegs(cols, ws, {"", "", "", "3d"}, th);
  ASSERT_FALSE(segs.empty());
  // Right alignment puts the one blank of padding in the same piece as the text, so it carries Dim
  // as well.
  EXPECT_EQ(segs.back().s, " 3d");
  EXPECT_EQ(segs.back().st, th.Dim);
}

TEST(DrawColumns, WidthsAreKeptWhileWhatTheyWereSizedFromStands) {
  keptCols<int> kept;
  // Counts the runs of the sizing function, since a kept result and a fresh one hold equal widths.
  int sizings = 0;
  auto get = [&](int from) {
    return kept.get(from, [&] {
      ++sizings;
      return colWidths{{from}};
    });
  };
  EXPECT_EQ(get(1).w, std::vector<int>{1});
  EXPECT_EQ(get(1).w, std::vector<int>{1});
  EXPECT_EQ(sizings, 1);
  EXPECT_EQ(get(2).w, std::vector<int>{2});
  EXPECT_EQ(sizings, 2);
  // Texts measure otherwise in the other width mode.
  term::SetWidthMode(term::WidthMode::CodePoint);
  get(2);
  // Going back to the first mode sizes again, as the count of 4 shows: just the latest widths are
  // kept, not one set per mode. It also leaves the process-wide mode as the other tests expect it.
  term::SetWidthMode(term::WidthMode::Grapheme);
  get(2);
  EXPECT_EQ(sizings, 4);
  // Dropping forces a new sizing even though the key and the mode are unchanged.
  kept.drop();
  get(2);
  EXPECT_EQ(sizings, 5);
}

}  // namespace
}  // namespace nuvrel::tui
