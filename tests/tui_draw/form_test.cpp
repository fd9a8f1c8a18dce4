#include "tui/draw/form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui_draw/lines.hpp"

namespace nuvrel::tui {
namespace {

lines numbered(const std::string& prefix, int n) {
  lines out;
  for (int i = 0; i < n; ++i) out.push_back(L(prefix + std::to_string(i)));
  return out;
}

// The window over a body taller than its room: where it starts, what it keeps and what it says.
TEST_F(OverflowLines, TheWindowKeepsTheFootAndMovesTheLeastForWhatItKeeps) {
  struct tc {
    std::string name;
    int n, f, h, from;
    std::pair<int, int> keep;
    int scroll;
    std::string mark;
  };
  for (const tc& c : std::vector<tc>{
           {"fits: no mark", 3, 1, 6, 4, {}, 0, ""},
           {"from the top", 10, 2, 6, 0, {}, 0, "↓ more"},
           {"down to the kept lines", 10, 2, 6, 0, {7, 9}, 6, "↑↓ more"},
           {"to the end", 10, 2, 6, 0, {8, 10}, 7, "↑ more"},
           {"up to the kept lines", 10, 2, 6, 6, {1, 2}, 1, "↑↓ more"},
           {"kept lines taller than the window: their first", 10, 2, 6, 0, {2, 8}, 2, "↑↓ more"},
           {"a scroll past the end comes back", 10, 2, 6, 40, {}, 7, "↑ more"},
       }) {
    overflowView v{.scroll = c.from};
    const auto got = overflowLines(numbered("b", c.n), numbered("f", c.f), 20, c.h, v, c.keep, term::Style());
    ASSERT_EQ(static_cast<int>(got.size()), c.h) << c.name;
    EXPECT_EQ(v.scroll, c.scroll) << c.name;
    if (c.mark.empty()) {
      EXPECT_EQ(got, Ls({"b0", "b1", "b2", "f0", "", ""})) << c.name;
      continue;
    }
    EXPECT_EQ(got[0].bytes(), "b" + std::to_string(c.scroll)) << c.name;
    EXPECT_EQ(stripEscapes(got[size_t(v.footTop - 1)]), std::string(20 - widthOf(c.mark), ' ') + c.mark) << c.name;
    EXPECT_EQ(got[size_t(v.footTop)].bytes(), "f0") << c.name;
    EXPECT_EQ(got.back().bytes(), "f1") << c.name;
    EXPECT_EQ(v.rows(c.scroll + 1, c.scroll + 9), std::pair(1, v.shown)) << c.name;
    EXPECT_EQ(v.rows(0, c.scroll).first, v.rows(0, c.scroll).second) << c.name << ": lines above are out of view";
  }
}

// A foot taller than the whole room, over no body: the lines it can, and nothing read past an end.
TEST_F(OverflowLines, AFootTallerThanTheRoomOverNoBody) {
  overflowView v;
  const auto got = overflowLines({}, numbered("f", 5), 20, 3, v, {0, 1}, term::Style());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(v.shown, 0);
  EXPECT_EQ(got[1].bytes(), "f0");
}

// A note stands two blanks after its label however wide the row; the one-row form leaves out what
// does not fit beside, the other puts it under.
TEST_F(LabelRows, TheNoteStandsBesideTheLabelOrUnderIt) {
  const std::vector<seg> label{plain("> Photos")};
  auto plainRows = [&](int w, std::string_view note) {
    std::vector<std::string> out;
    for (const auto& l : labelRows(w, label, note, term::Style(), term::Style())) out.push_back(stripEscapes(l));
    return out;
  };
  EXPECT_EQ(plainRows(20, "up to 5"), std::vector<std::string>{"> Photos  up to 5   "});
  EXPECT_EQ(plainRows(100, "up to 5"), std::vector<std::string>{"> Photos  up to 5" + std::string(83, ' ')});
  EXPECT_EQ(plainRows(14, "up to 5 links"),
            (std::vector<std::string>{"> Photos      ", "  up to 5     ", "  links       "}));
  EXPECT_EQ(stripEscapes(labelRow(16, label, "up to 5", term::Style(), term::Style())), "> Photos        ");
  EXPECT_EQ(stripEscapes(labelRow(17, label, "up to 5", term::Style(), term::Style())), "> Photos  up to 5");
}

}  // namespace
}  // namespace nuvrel::tui
