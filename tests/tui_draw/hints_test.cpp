#include "tui/draw/hints.hpp"

#include <gtest/gtest.h>

#include "term/width.hpp"

namespace nuvrel::tui {
namespace {

using strings = std::vector<std::string>;

TEST(DrawHints, FitSkipsAndKeepsLaterNarrowerHints) {
  EXPECT_EQ(fitHints({"esc cancel", "q quit", "n new"}, 17), (strings{"esc cancel", "n new"}));
  EXPECT_TRUE(fitHints({"esc cancel"}, 9).empty());
}

TEST(DrawHints, PlaceCentresWithTwoBlankCells) {
  auto spans = placeHints({"n new", "q quit"}, 40);
  EXPECT_EQ(spans, (std::vector<hintSpan>{{"n new", 13, 5, 0}, {"q quit", 20, 6, 0}}));
  EXPECT_EQ(placeHints({"a very long hint"}, 4)[0].x, 0);
  // Home's hints at 100 columns: 95 cells, so (100 − 95) / 2 cut to 2.
  strings home{"enter/→ open", "n new", "q quit", "↑↓ move", "s sort", "/ filter",
               "g go",         "? help", "m mail", "x mute",  "p profile"};
  EXPECT_EQ(placeHints(home, 100)[0].x, 2);
  EXPECT_EQ(placeHints(home, 101)[0].x, 3);
}

TEST(DrawHints, MenuPointerOnlyWhenItCostsNoNavigation) {
  strings hints{"? help", "/ find", "t tags", "s sort"};
  // 27 cells do not hold all four; ": menu" takes 8 of them.
  auto spans = placeFooterHints(hints, 27, 1, true);
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.back().text, ": menu");
  EXPECT_EQ(placeFooterHints(hints, 40, 1, true).size(), 4u) << "everything fits: no pointer";
  EXPECT_EQ(placeFooterHints(hints, 27, 1, false).back().text, "t tags");
  // Making room would push out a navigation hint that fits at full width.
  strings nav{"esc/← back", "enter/→ open", "x extra"};
  auto navSpans = placeFooterHints(nav, 26, 1, true);
  EXPECT_EQ(navSpans.size(), 2u);
  EXPECT_EQ(navSpans.back().text, "enter/→ open");
}

TEST(DrawHints, TwoRowsAndRowCount) {
  strings hints{"tab next", "enter save", "esc cancel"};
  auto spans = wrapHints(hints, 22);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[2].text, "esc cancel");
  EXPECT_EQ(spans[2].y, 1);
  EXPECT_EQ(footerRowsFor(true, 16, false, hints, 22), 2);
  EXPECT_EQ(footerRowsFor(true, 15, false, hints, 22), 1);
  EXPECT_EQ(footerRowsFor(true, 16, false, hints, 80), 1);
  EXPECT_EQ(footerRowsFor(false, 40, false, hints, 22), 1);
}

TEST(DrawHints, KeysAccentedWordsDimmed) {
  Theme th = houseTheme();
  auto segs = hintSegs({"n new", "?"}, th);
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[0].s, "n");
  EXPECT_EQ(segs[0].st, th.Accent);
  EXPECT_EQ(segs[1].s, " new");
  EXPECT_EQ(segs[1].st, th.Dim);
  EXPECT_EQ(segs[2].s, "  ");
  EXPECT_EQ(segs[3].s, "?");
}

TEST(DrawHints, FooterLinesAreExactAndHoverOneCell) {
  Theme th = houseTheme();
  auto spans = placeFooterHints({"n new", "? help"}, 30, 1, false);
  auto lines = footerLines(30, 1, std::nullopt, spans, hoverT{hoverKind::hint, 1}, th);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(term::Width(lines[0]), 30);
  EXPECT_EQ(stripEscapes(lines[0]), std::string(8, ' ') + "n new  ? help" + std::string(9, ' '));
  EXPECT_NE(lines[0].find(hoverStyle(th).Render("? help")), std::string::npos);

  footerLineT quit{"Quit? y/n", th.Warning};
  auto q = footerLines(80, 1, quit, {}, hoverT{hoverKind::yesNo, 0}, th);
  EXPECT_EQ(stripEscapes(q[0]), "Quit? y/n" + std::string(71, ' '));
  EXPECT_NE(q[0].find(hoverStyle(th).Render("y")), std::string::npos);
  EXPECT_EQ(footerLines(5, 1, quit, {}, hoverT{hoverKind::yesNo, 0}, th)[0].find(hoverStyle(th).Render("y")),
            std::string::npos);
  auto empty = footerLines(10, 2, std::nullopt, {}, hoverT{}, th);
  EXPECT_EQ(empty, (strings{std::string(10, ' '), std::string(10, ' ')}));
}

}  // namespace
}  // namespace nuvrel::tui
