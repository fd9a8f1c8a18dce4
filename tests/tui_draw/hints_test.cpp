/*
 * Pins how key hints and one-line messages are fitted into a few terminal rows. The cases start
 * with choosing which hints survive a width, go on to placing those as spans, and end with drawing
 * whole rows from the spans. Placing and drawing share an index: a hover names a hint by its
 * position in the span list, or an answer by 0 for y and 1 for n. Expected widths are counted in
 * cells, so an arrow or "…" counts as one although it takes several bytes.
 */
#include "tui/draw/hints.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "term/width.hpp"

namespace nuvrel::tui {
namespace {

using strings = std::vector<std::string>;

TEST_F(DrawHints, FitSkipsAndKeepsLaterNarrowerHints) {
  // Hints stand two blanks apart: 10 + 2 + 6 = 18 overflows 17, so "q quit" is skipped, but the
  // search goes on and 10 + 2 + 5 = 17 fits exactly.
  EXPECT_EQ(fitHints({"esc cancel", "q quit", "n new"}, 17), (strings{"esc cancel", "n new"}));
  EXPECT_TRUE(fitHints({"esc cancel"}, 9).empty());
}

// A screen's own key line: whole keys three blanks apart, rank by rank, in their order.
TEST_F(DrawHints, AKeyLineKeepsEachKeyWhole) {
  const strings keys{"a write an appeal", "r check again", "q quit"};
  // 17 + 3 + 13 + 3 + 6 = 42 cells, so 42 is the narrowest width that holds all three and 41 must
  // lose one.
  EXPECT_EQ(hintLine(keys, 42), "a write an appeal   r check again   q quit");
  EXPECT_EQ(hintLine(keys, 41), "a write an appeal   r check again") << "no ranker: in order";
  auto wayOut = [](std::string_view h) { return h == "q quit" ? hintRank::nav : hintRank::own; };
  // The nav key takes its room first although it is listed last: 6 + 3 + 17 = 26, and the 16 more
  // for "r check again" would make 42. At 25 the first key no longer fits beside it, but the
  // second does, with 13 + 3 + 6 = 22.
  EXPECT_EQ(hintLine(keys, 41, wayOut), "a write an appeal   q quit");
  EXPECT_EQ(hintLine(keys, 25, wayOut), "r check again   q quit");
  EXPECT_EQ(hintLine(keys, 5, wayOut), "");
}

TEST_F(DrawHints, PlaceCentresWithTwoBlankCells) {
  auto spans = placeHints({"n new", "q quit"}, 40);
  // A span holds text, column, width and row. The pair is 5 + 2 + 6 = 13 cells, so it starts at
  // (40 − 13) / 2 cut to 13, and the second hint at 13 + 5 + 2 = 20.
  EXPECT_EQ(spans, (std::vector<hintSpan>{{"n new", 13, 5, 0}, {"q quit", 20, 6, 0}}));
  // A hint wider than the row is still placed, and its start stays at 0 instead of going negative.
  EXPECT_EQ(placeHints({"a very long hint"}, 4)[0].x, 0);
  // Home's hints at 100 columns: 95 cells, so (100 − 95) / 2 cut to 2.
  strings home{"enter/→ open", "n new", "q quit", "↑↓ move", "s sort", "/ filter",
               "g go",         "? help", "m mail", "x mute",  "p profile"};
  EXPECT_EQ(placeHints(home, 100)[0].x, 2);
  EXPECT_EQ(placeHints(home, 101)[0].x, 3);
}

TEST_F(DrawHints, MenuPointerOnlyWhenItCostsNoNavigation) {
  strings hints{"? help", "/ find", "t tags", "s sort"};
  // 27 cells do not hold all four; ": menu" takes 8 of them.
  auto spans = placeFooterHints(hints, 27, 1, true);
  ASSERT_FALSE(spans.empty());
  // With 8 cells set aside, 19 are left: two hints take 14, and a third would need 22. The same 22
  // fits in 27 without the pointer, which is why "t tags" comes last further down.
  EXPECT_EQ(spans.back().text, ": menu");
  EXPECT_EQ(placeFooterHints(hints, 40, 1, true).size(), 4u) << "everything fits: no pointer";
  EXPECT_EQ(placeFooterHints(hints, 27, 1, false).back().text, "t tags");
  // Making room would push out a navigation hint that fits at full width.
  strings nav{"esc/← back", "enter/→ open", "x extra"};
  // Both navigation hints take 10 + 2 + 12 = 24 of 26 cells. The pointer would leave 18, room for
  // the first only, so it is given up.
  auto navSpans = placeFooterHints(nav, 26, 1, true);
  EXPECT_EQ(navSpans.size(), 2u);
  EXPECT_EQ(navSpans.back().text, "enter/→ open");
}

// "? help" leads to the rest, so it stays; "g go" and "m mail" work on every screen, so they go first.
hintRank rankForTest(std::string_view h) {
  if (h == "? help") return hintRank::help;
  // "esc/← back" and "enter/→ open" also count as own here, so among them only list order decides.
  return h == "g go" || h == "m mail" ? hintRank::everywhere : hintRank::own;
}

TEST_F(DrawHints, ShortOfRoomHelpStaysThenTheScreensOwnKeys) {
  struct Case {
    std::string name;
    strings hints;
    int w;
    strings kept;
  };
  // In the radio case all eight need 81 cells, one too many, and dropping "g go" brings them to
  // 75. In the home case "/ filter" would reach 82 and is passed over, while the shorter "x mute"
  // after it lands on exactly 80.
  const std::vector<Case> cases{
      {"radio at 80",
       {"esc/← back", "↑↓ move", "n new", "enter play/stop", "g go", "? help", "+/- volume", "c copy url"},
       80,
       {"esc/← back", "↑↓ move", "n new", "enter play/stop", "? help", "+/- volume", "c copy url"}},
      {"home at 80",
       {"enter/→ open", "n new", "q quit", "↑↓ move", "tab feed", "s sort", "f follow", "/ filter", "g go", "? help",
        "m mail", "x mute", "p profile"},
       80,
       {"enter/→ open", "n new", "q quit", "↑↓ move", "tab feed", "s sort", "f follow", "? help", "x mute"}},
      {"only help fits", {"enter/→ open", "g go", "? help"}, 9, {"? help"}},
      {"everything fits", {"g go", "n new", "? help"}, 40, {"g go", "n new", "? help"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitHints(c.hints, c.w, rankForTest), c.kept) << c.name;
    // Choosing and placing must agree: with one row and no pointer, the spans hold the same hints
    // in the same order as fitHints returns.
    std::vector<hintSpan> spans = placeFooterHints(c.hints, c.w, 1, false, rankForTest);
    strings placed;
    for (const auto& s : spans) placed.push_back(s.text);
    EXPECT_EQ(placed, c.kept) << c.name;
  }
  // The palette pointer still takes the room of dropped hints, ranked the same way.
  strings one{"esc/← back", "↑↓ move", "g go", "? help", "x mute", "p profile", "f follow"};
  std::vector<hintSpan> spans = placeFooterHints(one, 40, 1, true, rankForTest);
  strings placed;
  for (const auto& s : spans) placed.push_back(s.text);
  // The pointer leaves 32 cells. Help, back and move use 27 of them, so "x mute" would need 35 and
  // is left out, though it would fit in 40 without the pointer.
  EXPECT_EQ(placed, (strings{"esc/← back", "↑↓ move", "? help", ": menu"}));
}

TEST_F(DrawHints, TwoRowsAndRowCount) {
  strings hints{"tab next", "enter save", "esc cancel"};
  auto spans = wrapHints(hints, 22);
  // The first two hints take 8 + 2 + 10 = 20 of 22 cells, so the third starts row 1.
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[2].text, "esc cancel");
  EXPECT_EQ(spans[2].y, 1);
  // A second row needs all three at once: the first flag set, a height of at least 16 (15 is
  // refused), and hints that overflow one row.
  EXPECT_EQ(footerRowsFor(true, 16, false, hints, 22), 2);
  EXPECT_EQ(footerRowsFor(true, 15, false, hints, 22), 1);
  EXPECT_EQ(footerRowsFor(true, 16, false, hints, 80), 1);
  EXPECT_EQ(footerRowsFor(false, 40, false, hints, 22), 1) << "help lists what the row leaves out";
}

TEST_F(DrawHints, AFooterLineWrapsWholeAndKeepsItsEnd) {
  const std::string sound =
      "Reply sound off for this session. The palette's sound on turns it back on; ui.reply_sound = \"off\" turns "
      "it off for good.";
  struct Case {
    std::string name;
    std::string text;
    // w is the width in cells and room the most rows the text may take. When it needs more, the
    // last row is filled from the end of the text behind a "…".
    int w, room;
    strings rows;
  };
  const std::vector<Case> cases{
      {"fits", "Saved.", 80, 8, {"Saved."}},
      {"sound off at 80",
       sound,
       80,
       8,
       {"Reply sound off for this session. The palette's sound on turns it back on;",
        "ui.reply_sound = \"off\" turns it off for good."}},
      {"sound off at 100",
       sound,
       100,
       8,
       {"Reply sound off for this session. The palette's sound on turns it back on; ui.reply_sound = \"off\"",
        "turns it off for good."}},
      {"more than the room: the start, then the end",
       sound,
       40,
       2,
       {"Reply sound off for this session. The", "…= \"off\" turns it off for good."}},
      {"one row of room keeps the end", sound, 40, 1, {"…= \"off\" turns it off for good."}},
      {"a last word wider than the row",
       "Look at https://example.org/a/very/long/path",
       20,
       1,
       {"…rg/a/very/long/path"}},
      {"a question's answer ends the last row",
       "Hide your post #12345678 (kept by NUVREL; may be licensed)? y/n",
       40,
       4,
       {"Hide your post #12345678 (kept by", "NUVREL; may be licensed)? y/n"}},
  };
  for (const auto& c : cases) {
    strings rows = footerLineRows(c.text, c.w, c.room);
    EXPECT_EQ(rows, c.rows) << c.name;
    // Measured in cells, since the byte length of a row with "…" is larger than what it takes on
    // screen.
    for (const auto& r : rows) EXPECT_LE(term::Width(r), c.w) << c.name;
  }
  // Even a height of 2 leaves one row for the message.
  EXPECT_EQ(footerLineRoom(24), 8);
  EXPECT_EQ(footerLineRoom(2), 1);
  // This is the width of the last row only, "NUVREL; may be licensed)? y/n", not of the whole
  // question, because the answer ends there.
  EXPECT_EQ(answerRowWidth("Hide your post #12345678 (kept by NUVREL; may be licensed)? y/n", 40, 4), 29);
  EXPECT_EQ(answerRowWidth("Quit? y/n", 80, 1), 9);
  EXPECT_EQ(answerRowWidth(sound, 80, 2), 0) << "no question";

  // Drawn: each row exactly the width, the hovered answer on the last row.
  Theme th = houseTheme();
  footerLineT ask{"Hide your post #12345678 (kept by NUVREL; may be licensed)? y/n", th.Warning};
  lines asked = footerLines(40, 2, ask, {}, hoverT{hoverKind::yesNo, 1}, th);
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& l : asked) EXPECT_EQ(measured(l), 40);
  EXPECT_EQ(stripEscapes(asked[1]), "NUVREL; may be licensed)? y/n" + std::string(11, ' '));
  // The style shows only in the raw bytes, and it covers the single letter, not all of "y/n".
  EXPECT_NE(asked[1].bytes().find(hoverStyle(th).Render("n")), std::string::npos);
}

TEST_F(DrawHints, KeysAccentedWordsDimmed) {
  Theme th = houseTheme();
  auto segs = hintSegs({"n new", "?"}, th);
  // A hint splits at its first blank, which stays with the words. The gap is a segment of its own
  // between hints, and a hint without words adds only its key: 2 + 1 + 1 = 4.
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[0].s, "n");
  EXPECT_EQ(segs[0].st, th.Accent);
  EXPECT_EQ(segs[1].s, " new");
  EXPECT_EQ(segs[1].st, th.Dim);
  EXPECT_EQ(segs[2].s, "  ");
  EXPECT_EQ(segs[3].s, "?");
}

TEST_F(DrawHints, FooterLinesAreExactAndHoverOneCell) {
  Theme th = houseTheme();
  auto spans = placeFooterHints({"n new", "? help"}, 30, 1, false);
  auto drawn = footerLines(30, 1, std::nullopt, spans, hoverT{hoverKind::hint, 1}, th);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(measured(drawn[0]), 30);
  // 13 cells of hints in 30 leave 17, split as 8 before and 9 after.
  EXPECT_EQ(stripEscapes(drawn[0]), std::string(8, ' ') + "n new  ? help" + std::string(9, ' '));
  // A hovered hint is rendered as one piece, key and word together, in place of its two usual
  // styles.
  EXPECT_NE(drawn[0].bytes().find(hoverStyle(th).Render("? help")), std::string::npos);

  footerLineT quit{"Quit? y/n", th.Warning};
  auto q = footerLines(80, 1, quit, {}, hoverT{hoverKind::yesNo, 0}, th);
  EXPECT_EQ(stripEscapes(q[0]), "Quit? y/n" + std::string(71, ' '));
  EXPECT_NE(q[0].bytes().find(hoverStyle(th).Render("y")), std::string::npos);
  // Wider than the terminal, the question wraps and its answer ends the last row.
  auto narrow = footerLines(5, 2, quit, {}, hoverT{hoverKind::yesNo, 0}, th);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(stripEscapes(narrow[0]), "Quit?");
  EXPECT_EQ(stripEscapes(narrow[1]), "y/n  ");
  EXPECT_NE(narrow[1].bytes().find(hoverStyle(th).Render("y")), std::string::npos);
  auto empty = footerLines(10, 2, std::nullopt, {}, hoverT{}, th);
  // With neither message nor hints, the rows asked for still come back, blank and at full width.
  EXPECT_EQ(empty, (lines{blankLine(10), blankLine(10)}));
}

}  // namespace
}  // namespace nuvrel::tui
