/*
 * Checks how the body's parts are joined into rows of the full width, and how the hovered place is
 * marked in rows already drawn. The layout tests go from geoInput through computeGeometry to
 * bodyLines, so the column widths are those of the real geometry and the row count must equal its
 * bodyH. The hover tests feed small hand-made rows to the hover functions and compare bytes where
 * styling matters. A rule runs through both: decoration must not change a row's measured width.
 */
#include "tui/draw/body.hpp"

#include <gtest/gtest.h>

#include "term/width.hpp"
#include "tui_draw/lines.hpp"

namespace nuvrel::tui {
namespace {

std::vector<std::string> plainLines(const lines& ls) { return texts(ls); }

TEST_F(DrawBody, ColumnsSideBySideWithIndentsAndSeparators) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 112;
  gi.h = 14;
  gi.readerOpen = true;
  geometry g = computeGeometry(gi);  // wide: list 32, reader 54, rail 24
  bodyParts p;
  p.list = {L("list")};
  p.reader = {L("reader")};
  p.rail = {L("rail")};
  auto lines = bodyLines(112, g, p, th);
  ASSERT_EQ(static_cast<int>(lines.size()), g.bodyH);
  for (const auto& l : lines) EXPECT_EQ(measured(l), 112);
  // The cells add up to 112: 32 for the list, 54 for the reader, 24 for the rail and 2 separators.
  // The reader's 54 are 2 of indent, 6 of text and 46 blanks.
  std::string want =
      "list" + std::string(28, ' ') + "│  reader" + std::string(46, ' ') + "│  rail" + std::string(18, ' ');
  EXPECT_EQ(stripEscapes(lines[0]), want);
  // Rows below the content are still padded, and the separators run down through them.
  EXPECT_EQ(stripEscapes(lines[1]), std::string(32, ' ') + "│" + std::string(54, ' ') + "│" + std::string(24, ' '));
}

TEST_F(DrawBody, CompactReaderHasNoIndentAndOverlaysFillTheBody) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 50;
  gi.h = 6;
  gi.ui.minRows = 4;
  gi.readerOpen = gi.readerFocused = true;
  geometry g = computeGeometry(gi);
  bodyParts p;
  p.reader = {L("text")};
  EXPECT_EQ(plainLines(bodyLines(50, g, p, th))[0], "text" + std::string(46, ' '));
  // The reader's text stays set, which shows that the overlay takes its place and is not drawn
  // beside it.
  p.overlay = Ls({"a", "b", "c", "d", "e", "f"});
  auto lines = bodyLines(50, g, p, th);
  ASSERT_EQ(static_cast<int>(lines.size()), g.bodyH);
  EXPECT_EQ(lines[0].bytes(), "a" + std::string(49, ' '));
}

TEST_F(DrawBody, StripTakesTheListsFirstRow) {
  Theme th = monoTheme();
  geoInput gi;
  gi.w = 80;
  gi.h = 20;
  gi.homeOnTop = true;
  geometry g = computeGeometry(gi);
  // The rows below depend on this: the strip takes row 0 and pushes the list's first line to row
  // 1.
  ASSERT_TRUE(g.stripInList);
  bodyParts p;
  p.strip = L("strip");
  p.list = {L("one")};
  auto lines = plainLines(bodyLines(80, g, p, th));
  EXPECT_TRUE(lines[0].starts_with("strip"));
  EXPECT_TRUE(lines[1].starts_with("one"));
}

TEST_F(DrawBody, HoverDecorations) {
  Theme th = houseTheme();
  lines rows = Ls({" a", " b", " c", " d"});
  listItems li{1, 1, 1, 0, 2, 0};  // items at rows 1 and 3; item 0 selected
  // Item 0 is selected and there is no item 2, so neither hover changes a row.
  EXPECT_EQ(hoverListLines(rows, li, 0, th), rows);
  EXPECT_EQ(hoverListLines(rows, li, 2, th), rows);
  auto hovered = hoverListLines(rows, li, 1, th);
  // The marker replaces the leading blank and is not put before it, so the row stays 2 cells wide.
  EXPECT_EQ(hovered[3].bytes(), th.Accent.Render("›") + "d");
  EXPECT_EQ(measured(hovered[3]), 2);
  EXPECT_EQ(hovered[1].bytes(), " b");

  // A row whose first visible character is not a blank gets no marker.
  EXPECT_EQ(stripEscapes(hoverRow(L(th.Text.Render("x")), th)), "x");
  // Dim turns into the text colour.
  EXPECT_EQ(hoverRow(L(th.Dim.Render("x")), th).bytes(), th.Text.Render("x"));
  // With an unstyled Dim there is no dim styling in the text to swap, and the line has to come
  // back as it was.
  Theme plainDim = th;
  plainDim.Dim = term::Style();
  EXPECT_EQ(brighten(L("plain"), plainDim).bytes(), "plain");

  // The range is half open: 2 to 4 covers cells 2 and 3, "cd". An end past the text is cut to it,
  // while a start at the text's end or below 0 leaves the line alone.
  EXPECT_EQ(hoverCells(L("abcdef"), 2, 4, th).bytes(), "ab" + hoverStyle(th).Render("cd") + "ef");
  EXPECT_EQ(measured(hoverCells(L("abcdef"), 2, 4, th)), 6);
  EXPECT_EQ(hoverCells(L("abc"), 1, 10, th).bytes(), "a" + hoverStyle(th).Render("bc"));
  EXPECT_EQ(hoverCells(L("abc"), 3, 5, th).bytes(), "abc");
  EXPECT_EQ(hoverCells(L("abc"), -1, 2, th).bytes(), "abc");

  // The last two numbers bound the cells: 2 to 5 in "[ Go ]" is "Go ", so the brackets stay
  // unstyled.
  hoverT button{hoverKind::button, 0, 1, 0, 2, 5};
  auto b = hoverAreaLines(Ls({"xxxxxx", "[ Go ]"}), 0, 0, button, th);
  EXPECT_EQ(b[1].bytes(), "[ " + hoverStyle(th).Render("Go ") + "]");
  hoverT field{hoverKind::field, 0, 0, 1};
  EXPECT_EQ(hoverAreaLines(Ls({" f", " g"}), 1, 0, field, th)[1].bytes(), th.Accent.Render("›") + "g");
  EXPECT_EQ(stripEscapes(hoverRailLine(L("  new thread   "), true, th)), "  new thread   ");
  // The blanks after the text are not part of the highlighted run.
  EXPECT_NE(hoverRailLine(L("new thread   "), true, th).bytes().find(hoverStyle(th).Render("new thread")),
            std::string::npos);
}

}  // namespace
}  // namespace nuvrel::tui
