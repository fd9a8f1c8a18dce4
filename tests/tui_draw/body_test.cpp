#include "tui/draw/body.hpp"

#include <gtest/gtest.h>

#include "term/width.hpp"

namespace nuvrel::tui {
namespace {

using strings = std::vector<std::string>;

strings plainLines(const strings& lines) {
  strings out;
  for (const auto& l : lines) out.push_back(stripEscapes(l));
  return out;
}

TEST(DrawBody, ColumnsSideBySideWithIndentsAndSeparators) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 112;
  gi.h = 14;
  gi.readerOpen = true;
  geometry g = computeGeometry(gi);  // wide: list 32, reader 54, rail 24
  bodyParts p;
  p.list = {"list"};
  p.reader = {"reader"};
  p.rail = {"rail"};
  auto lines = bodyLines(112, g, p, th);
  ASSERT_EQ(static_cast<int>(lines.size()), g.bodyH);
  for (const auto& l : lines) EXPECT_EQ(term::Width(l), 112);
  std::string want = "list" + std::string(28, ' ') + "│  reader" + std::string(46, ' ') + "│  rail" + std::string(18, ' ');
  EXPECT_EQ(stripEscapes(lines[0]), want);
  EXPECT_EQ(stripEscapes(lines[1]), std::string(32, ' ') + "│" + std::string(54, ' ') + "│" + std::string(24, ' '));
}

TEST(DrawBody, CompactReaderHasNoIndentAndOverlaysFillTheBody) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 50;
  gi.h = 6;
  gi.ui.minRows = 4;
  gi.readerOpen = gi.readerFocused = true;
  geometry g = computeGeometry(gi);
  bodyParts p;
  p.reader = {"text"};
  EXPECT_EQ(plainLines(bodyLines(50, g, p, th))[0], "text" + std::string(46, ' '));
  p.overlay = strings{"a", "b", "c", "d", "e", "f"};
  auto lines = bodyLines(50, g, p, th);
  ASSERT_EQ(static_cast<int>(lines.size()), g.bodyH);
  EXPECT_EQ(lines[0], "a" + std::string(49, ' '));
}

TEST(DrawBody, StripTakesTheListsFirstRow) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 80;
  gi.h = 20;
  gi.homeOnTop = true;
  geometry g = computeGeometry(gi);
  ASSERT_TRUE(g.stripInList);
  bodyParts p;
  p.strip = "strip";
  p.list = {"one"};
  auto lines = plainLines(bodyLines(80, g, p, th));
  EXPECT_TRUE(lines[0].starts_with("strip"));
  EXPECT_TRUE(lines[1].starts_with("one"));
}

TEST(DrawBody, HoverDecorations) {
  Theme th = houseTheme();
  strings lines{" a", " b", " c", " d"};
  listItems li{1, 1, 1, 0, 2, 0};  // items at rows 1 and 3; item 0 selected
  EXPECT_EQ(hoverListLines(lines, li, 0, th), lines);
  EXPECT_EQ(hoverListLines(lines, li, 2, th), lines);
  auto hovered = hoverListLines(lines, li, 1, th);
  EXPECT_EQ(hovered[3], th.Accent.Render("›") + "d");
  EXPECT_EQ(hovered[1], " b");

  // A row whose first visible character is not a blank gets no marker.
  EXPECT_EQ(stripEscapes(hoverRow(th.Text.Render("x"), th)), "x");
  // Dim turns into the text colour.
  EXPECT_EQ(hoverRow(th.Dim.Render("x"), th), th.Text.Render("x"));
  Theme plainDim = th;
  plainDim.Dim = term::Style();
  EXPECT_EQ(brighten("plain", plainDim), "plain");

  EXPECT_EQ(hoverCells("abcdef", 2, 4, th), "ab" + hoverStyle(th).Render("cd") + "ef");
  EXPECT_EQ(hoverCells("abc", 1, 10, th), "a" + hoverStyle(th).Render("bc"));
  EXPECT_EQ(hoverCells("abc", 3, 5, th), "abc");
  EXPECT_EQ(hoverCells("abc", -1, 2, th), "abc");

  hoverT button{hoverKind::button, 0, 1, 0, 2, 5};
  auto b = hoverAreaLines({"xxxxxx", "[ Go ]"}, 0, 0, button, th);
  EXPECT_EQ(b[1], "[ " + hoverStyle(th).Render("Go ") + "]");
  hoverT field{hoverKind::field, 0, 0, 1};
  EXPECT_EQ(hoverAreaLines({" f", " g"}, 1, 0, field, th)[1], th.Accent.Render("›") + "g");
  EXPECT_EQ(stripEscapes(hoverRailLine("  new thread   ", true, th)), "  new thread   ");
  EXPECT_NE(hoverRailLine("new thread   ", true, th).find(hoverStyle(th).Render("new thread")), std::string::npos);
}

}  // namespace
}  // namespace nuvrel::tui
