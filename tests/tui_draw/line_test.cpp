#include "tui/draw/line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "term/width.hpp"
#include "tui/draw/fit.hpp"
#include "tui_draw/lines.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono;

class DrawLine : public inColour {
 protected:
  term::Style red = term::Style().Foreground(term::Color::Basic(1));
  term::Style redUl = term::Style().Foreground(term::Color::Basic(1)).Underline();
};

TEST_F(DrawLine, LayoutFillsExactlyAndStopsAtTheFirstCut) {
  EXPECT_EQ(layoutSegs({plain("ab")}, 0).styled, styledLine());
  auto l = layoutSegs({plain("ab"), plain("cd")}, 6);
  EXPECT_EQ(l.plain, "abcd  ");
  EXPECT_EQ(l.styled.bytes(), "abcd  ");
  // The wide character does not fit beside "…": cut, one cell left blank, later pieces dropped.
  l = layoutSegs({plain("abcd日本"), plain("z")}, 6);
  EXPECT_EQ(l.plain, "abcd… ");
  EXPECT_EQ(measured(l.styled), 6);
  l = layoutSegs({plain("abcdefgh"), plain("z")}, 5);
  EXPECT_EQ(l.plain, "abcd…");
}

TEST_F(DrawLine, LinksAreWrittenOnlyForSafeAddressesAndVisibleText) {
  seg linked = plain("site");
  linked.link = "https://example.com/a";
  auto l = layoutSegs({linked}, 4);
  EXPECT_EQ(l.styled.bytes(), "\x1b]8;" + hyperlinkID("https://example.com/a") + ";https://example.com/a\asite\x1b]8;;\a");
  EXPECT_EQ(l.plain, "site");

  seg empty = plain("");
  empty.link = "https://example.com/";
  EXPECT_EQ(layoutSegs({empty}, 2).styled.bytes(), "  ");

  for (std::string bad :
       {"https://e.com/a b", "https://e.com/\x1b[2J", "https://e.com/\a", "https://é.com", "https://e.com/\x7f"}) {
    seg s = plain("x");
    s.link = bad;
    EXPECT_EQ(layoutSegs({s}, 1).styled.bytes(), "x") << "no hyperlink for an address with an unsafe byte";
  }
}

TEST_F(DrawLine, UnderlinedLinkTextUsesOneSequence) {
  EXPECT_EQ(layoutSegs({linkStyled("go", redUl)}, 2).styled.bytes(), "\x1b[31;4mgo\x1b[m");
  // A blank in the text: the style library renders it.
  EXPECT_EQ(layoutSegs({linkStyled("a b", redUl)}, 3).styled.bytes(), redUl.Render("a b"));
  EXPECT_EQ(renderUnderlined("x", term::Style()), "\x1b[4mx\x1b[m");
  EXPECT_EQ(renderUnderlined("x", term::Style().Bold().Foreground(term::Color::RGB(1, 2, 3))),
            "\x1b[38;2;1;2;3;1;4mx\x1b[m");
}

TEST_F(DrawLine, RowPlacesTheRightGroupOrDropsItWhole) {
  auto sel = term::Style().Reverse();
  EXPECT_EQ(row(10, false, {plain("left")}, {plain("right")}, sel).bytes(), "left right");
  // Right group exactly w wide: dropped, left gets everything.
  EXPECT_EQ(row(5, false, {plain("left")}, {plain("right")}, sel).bytes(), "left ");
  seg linked = styled("a", red);
  linked.link = "https://x.example/";
  styledLine s = row(4, true, {linked}, {plain("b")}, sel);
  EXPECT_EQ(s.bytes(), sel.Render("a  b"));
  EXPECT_EQ(measured(s), 4);
  EXPECT_EQ(s.bytes().find("]8;"), std::string::npos);
}

TEST_F(DrawLine, ClickablePiecesRecordWhereTheyLanded) {
  seg a = plain("home"), b = plain("日本"), c = plain("mail 3");
  a.click = 0;
  b.click = 1;
  c.click = 2;
  spans got;
  styledLine line = row(20, false, {a, plain(" · "), b}, {c}, term::Style(), &got);
  EXPECT_EQ(measured(line), 20);
  EXPECT_EQ(got, (spans{{0, 0, 4}, {1, 7, 4}, {2, 14, 6}}));
  EXPECT_EQ(clickAt(got, 8), 1);
  EXPECT_EQ(clickAt(got, 12), -1);
  // A cut piece records only its drawn cells; a dropped one records nothing.
  got.clear();
  layoutSegs({a, c, b}, 9, &got);
  EXPECT_EQ(got, (spans{{0, 0, 4}, {2, 4, 5}}));
}

TEST_F(DrawLine, ColumnsClampPadAndFill) {
  EXPECT_EQ(clampLine(L("abcdef"), 3).bytes(), "abc");
  EXPECT_EQ(clampLine(L(red.Render("abcdef")), 3).bytes(), red.Render("abc")) << "cut inside its style";
  EXPECT_EQ(clampLine(L("abc"), 0), styledLine());
  EXPECT_EQ(padTo(L("ab"), 4).bytes(), "ab  ");
  EXPECT_EQ(padTo(L("abcdef"), 4).bytes(), "abcdef");
  EXPECT_EQ(padRight("ab", 4), "ab  ");
  EXPECT_EQ(padRight("abcdef", 4), "abcdef");
  auto joined = joinCols(3, L("|"), {{2, Ls({"a", "toolong"})}, {3, Ls({"x", "y", "z"})}});
  EXPECT_EQ(joined, Ls({"a |x  ", "to|y  ", "  |z  "}));
  for (const auto& l : joined) EXPECT_EQ(measured(l), 6);
  EXPECT_EQ(fillLines(Ls({"a", "b"}), 3), (lines{L("a"), L("b"), {}}));
  EXPECT_EQ(fillLines(Ls({"a", "b"}), 1), Ls({"a"}));
  EXPECT_TRUE(fillLines(Ls({"a"}), -2).empty());
  EXPECT_EQ(clamp(-1, 5), 0);
  EXPECT_EQ(clamp(7, 5), 4);
  EXPECT_EQ(clamp(3, 0), 0);
  EXPECT_EQ(blank(-1), "");
}

// A join that keeps what it made gives, frame after frame, what a join from nothing gives, and every
// line it makes carries the width its bytes measure: the blocks' widths where no edge can join a
// neighbour, measured where one may. Joining again the rows of one block whose lines changed gives
// the same.
TEST_F(DrawLine, JoiningAgainGivesWhatAFreshJoinGives) {
  const std::string styledSep = "\x1b[2m|\x1b[m";
  // Lines are made in the width mode they are drawn in: each step's blocks are made once its mode is set.
  struct texts3 {
    std::vector<std::string> a, b, c;
    int wa = 6;
  };
  struct Step {
    std::string name;
    std::string sep;
    texts3 blocks;
    term::WidthMode mode = term::WidthMode::Grapheme;
  };
  auto three = [](std::vector<std::string> a, std::vector<std::string> b, std::vector<std::string> c, int wa = 6) {
    return texts3{std::move(a), std::move(b), std::move(c), wa};
  };
  auto made = [](const texts3& t) {
    return std::vector<block>{{t.wa, Ls(t.a)}, {8, Ls(t.b), 2}, {5, Ls(t.c)}};
  };
  const std::vector<std::string> left{"ab", red.Render("red") + " x", "cd"}, right{"1", "2", "3"};
  std::vector<Step> steps{
      {"first", styledSep, three(left, {"one", "two", "three"}, right)},
      {"one line changed", styledSep, three(left, {"one", "TWO", "three"}, right)},
      {"edges that join", styledSep, three({"ab", "ab\x1b[3", "x\ny"}, {"one", "two", "three"}, {"\u0301z", "2", "3"})},
      {"back again", styledSep, three(left, {"one", "TWO", "three"}, right)},
      {"a cut wide text", styledSep, three({"日本語日本語", "ab", "cd"}, {"one", "two", "three"}, right)},
      {"other widths", styledSep, three(left, {"one", "TWO", "three"}, right, 4)},
      {"an emoji in clusters", styledSep, three({"\u2764\ufe0fab", "ab", "cd"}, {"one", "TWO", "three"}, right)},
      {"the emoji code point by code point",
       styledSep,
       three({"\u2764\ufe0fab", "ab", "cd"}, {"one", "TWO", "three"}, right),
       term::WidthMode::CodePoint},
      {"a separator that may join", "\u2502", three(left, {"one", "TWO", "three"}, right, 4)},
      {"fewer lines than rows", "|", three({"ab"}, {}, right)},
  };
  joinMemo memo;
  for (const auto& st : steps) {
    term::SetWidthMode(st.mode);
    const styledLine sep = L(st.sep);
    const std::vector<block> blocks = made(st.blocks);
    auto kept = joinCols(3, sep, blocks, &memo);
    EXPECT_EQ(kept, joinCols(3, sep, blocks)) << st.name;
    for (const auto& l : kept) measured(l);
    // Only the last block's lines changed (one more, one fewer than rows): its rows joined again in
    // place read as a whole join's.
    std::vector<block> moved = blocks;
    moved.back().lines = Ls({"9", "\u2764\ufe0f"});
    ASSERT_TRUE(rejoinBlock(kept, moved.size() - 1, moved.back().lines, memo)) << st.name;
    joinMemo whole;
    EXPECT_EQ(kept, joinCols(3, sep, moved, &whole)) << st.name;
    for (const auto& l : kept) measured(l);
  }
  lines other = Ls({"a", "b"});
  EXPECT_FALSE(rejoinBlock(other, 0, Ls({"x"}), memo)) << "another join's lines";
  EXPECT_EQ(other, Ls({"a", "b"}));
  term::SetWidthMode(term::WidthMode::Grapheme);
}

TEST_F(DrawLine, TextLinesAndWrappedBlocksAreExactlyTheWidth) {
  EXPECT_EQ(textLine(0, "abc", red), styledLine());
  EXPECT_EQ(textLine(5, "abc", red).bytes(), red.Render("abc  "));
  auto wrapped = wrapStyled("one two\n\nthree", 4, red);
  ASSERT_EQ(wrapped.size(), 5u);  // one, two, the empty line, thre, e
  for (const auto& l : wrapped) EXPECT_EQ(measured(l), 4);
  EXPECT_EQ(wrapped[2].bytes(), red.Render("    "));
  EXPECT_TRUE(wrapStyled("", 4, red).empty());
}

// A sentence keeps every word at every width: each word that fits a line stands whole on one, in
// order, and one wider than the line goes on over the next lines, no letter lost.
TEST_F(DrawLine, ASentenceKeepsEveryWordAtEveryWidth) {
  const std::string text =
      "Your negotiations on listings: offers, questions, and the ready-to-proceed step (not acceptance). Ça "
      "marche: 日本語の文 and naïve café, ok? y/n";
  auto words = [](std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : std::string(s) + " ") {
      if (c != ' ') {
        cur += c;
      } else if (!cur.empty()) {
        out.push_back(std::exchange(cur, {}));
      }
    }
    return out;
  };
  auto letters = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c != ' ') out += c;
    }
    return out;
  };
  for (int w = 10; w <= 200; ++w) {
    SCOPED_TRACE(w);
    std::string all;
    std::vector<std::string> shown;
    for (const styledLine& l : wrapStyled(text, w, red)) {
      EXPECT_EQ(measured(l), w);
      const std::string plain = stripEscapes(l);
      all += plain;
      for (std::string& word : words(plain)) shown.push_back(std::move(word));
    }
    EXPECT_EQ(letters(all), letters(text));
    size_t at = 0;
    for (const std::string& word : words(text)) {
      if (term::Width(word) > w) continue;
      while (at < shown.size() && shown[at] != word) ++at;
      EXPECT_LT(at, shown.size()) << "\"" << word << "\" whole";
    }
  }
}

// Pieces flowed over lines go whole, in order, each line exactly the width.
TEST_F(DrawLine, FlowedPiecesGoWholeOnAsManyLinesAsTheyNeed) {
  const std::vector<seg> names{styled("Accent", red), plain("Chrome"), plain("Primary dark"), plain("Ok dark")};
  struct tc {
    int w;
    std::vector<std::string> want;
  };
  for (const tc& c : std::vector<tc>{
           {80, {"Accent  Chrome  Primary dark  Ok dark"}},
           {22, {"Accent  Chrome", "Primary dark  Ok dark"}},
           {14, {"Accent  Chrome", "Primary dark", "Ok dark"}},
       }) {
    std::vector<std::string> got;
    for (const styledLine& l : flowPieces(names, 2, c.w)) {
      EXPECT_EQ(measured(l), c.w);
      std::string p = stripEscapes(l);
      while (!p.empty() && p.back() == ' ') p.pop_back();
      got.push_back(p);
    }
    EXPECT_EQ(got, c.want) << c.w;
  }
  EXPECT_TRUE(flowPieces(names, 2, 0).empty());
}

// Items made to fit a width go whole, or cut to a readable part, or not at all: never a bare "…".
TEST_F(DrawLine, ItemsFitWholeOrReadablyOrNotAtAll) {
  const std::vector<std::string> parts{"report", " ", "escalated", "", "3d"};
  struct Joined {
    int w;
    std::string want;
  };
  for (const Joined& c : std::vector<Joined>{{40, "report · escalated · 3d"},
                                             {23, "report · escalated · 3d"},
                                             {22, "report · escalated"},
                                             {14, "report · esca…"},
                                             {13, "report"},
                                             {12, "report"},
                                             {5, "repo…"},
                                             {3, ""}}) {
    EXPECT_EQ(fitJoined(parts, " \u00b7 ", c.w), c.want) << c.w;
  }

  // A row lays its pieces out the same way, and the blanks before an item left out go with it.
  const std::vector<seg> pieces{plain("> "), styled("s/watercolour", red), plain("  "), plain("new"), plain("  held")};
  struct Pieces {
    int w;
    std::string want;
  };
  for (const Pieces& c : std::vector<Pieces>{{30, "> s/watercolour  new  held"},
                                             {21, "> s/watercolour  new"},
                                             {19, "> s/watercolour"},
                                             {10, "> s/water…"},
                                             {6, ">"},
                                             {5, ">"}}) {
    const laidOut l = layoutSegs(pieces, c.w);
    EXPECT_EQ(l.plain, c.want + blank(c.w - widthOf(c.want))) << c.w;
    EXPECT_EQ(measured(l.styled), c.w) << c.w;
  }
  EXPECT_NE(layoutSegs(pieces, 10).styled.bytes().find(red.Render("s/water…")), std::string::npos)
      << "a cut piece keeps its style";
}

// Every width a row can be given: each item is whole, cut to at least readableCells cells of its own
// before its "…" (then nothing after it), or left out with all after it; the line never ends in a
// bare "…" or a separator. A kept item is whole whenever it fits with its separator.
TEST_F(DrawLine, RowsFitItemByItemAtEveryWidth) {
  const std::string dot = " \u00b7 ";
  const std::vector<seg> items{plain("> "),
                               styled("Cycling / Rides on the old railway line through the hills and back", red),
                               plain(dot),
                               plain("by cyd"),
                               plain(dot),
                               plain("held"),
                               plain(dot),
                               plain("screening: flagged words"),
                               plain(dot),
                               styled("日本語の名前のある場所", red),
                               plain("  "),
                               plain("3d"),
                               plain(dot),
                               plain("until 2030-03-01 09:05"),
                               plain(dot),
                               plain("can be appealed")};
  auto check = [&](const std::vector<seg>& pieces, int w, const std::string& what) {
    const std::string line = layoutSegs(pieces, w).plain;
    ASSERT_EQ(widthOf(line), w) << what;
    std::string shown = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_FALSE(shown.ends_with("\u00b7")) << what << ": " << shown;
    size_t at = 0;
    for (const seg& p : pieces) {
      if (at == shown.size()) break;
      std::string_view rest = std::string_view(shown).substr(at);
      if (rest.starts_with(p.s)) {
        at += p.s.size();
        continue;
      }
      // The one cut item: the rest of the line, a readable part of it before "…".
      ASSERT_TRUE(rest.ends_with("\u2026")) << what << ": " << shown;
      std::string_view part = rest.substr(0, rest.size() - std::string_view("\u2026").size());
      EXPECT_TRUE(std::string_view(p.s).starts_with(part)) << what << ": " << shown;
      const size_t own = part.find_first_not_of(" \u00b7");
      ASSERT_NE(own, std::string_view::npos) << what << ": " << shown;
      const auto blanks = static_cast<int>(std::ranges::count(part.substr(own), ' '));
      EXPECT_GE(widthOf(part.substr(own)) - blanks, readableCells) << what << ": " << shown;
      at = shown.size();
    }
    EXPECT_EQ(at, shown.size()) << what << ": items out of order in " << shown;
  };
  for (int w = 20; w <= 200; ++w) check(items, w, "w " + std::to_string(w));

  std::vector<seg> keepLast = items;
  keepLast.back() = kept(keepLast.back());
  keepLast[keepLast.size() - 3] = kept(keepLast[keepLast.size() - 3]);
  for (int w = 20; w <= 200; ++w) {
    const std::string line = layoutSegs(keepLast, w).plain;
    ASSERT_EQ(widthOf(line), w);
    for (const std::string bad : {" \u2026", "\u00b7\u2026", "\u00b7  "}) {
      EXPECT_EQ(line.find(bad), std::string::npos) << w << ": " << line;
    }
    const int need = 3 + widthOf("until 2030-03-01 09:05 · can be appealed");
    if (w >= 2 + need) {
      EXPECT_NE(line.find("until 2030-03-01 09:05 \u00b7 can be appealed"), std::string::npos) << w << ": " << line;
    }
    if (w >= 2 + need + 5) {
      EXPECT_TRUE(line.starts_with("> Cycl")) << "the first item gives way readably: " << line;
    }
  }
  // The items before the kept ones cut readably, left out with their separators, or whole.
  struct Kept {
    int w;
    std::string want;
  };
  const std::vector<seg> dev{plain("> "), plain("this computer"), plain(dot), plain("work laptop"), plain(dot),
                             kept(plain("until 07:03 UTC"))};
  for (const Kept& c : std::vector<Kept>{{60, "> this computer · work laptop · until 07:03 UTC"},
                                         {41, "> this computer · work… · until 07:03 UTC"},
                                         {40, "> this computer · until 07:03 UTC"},
                                         {33, "> this computer · until 07:03 UTC"},
                                         {25, "> this… · until 07:03 UTC"},
                                         {24, "> until 07:03 UTC"},
                                         {20, "> until 07:03 UTC"},
                                         {16, "> this computer"}}) {
    const std::string line = layoutSegs(dev, c.w).plain;
    EXPECT_EQ(line, c.want + blank(c.w - widthOf(c.want))) << c.w;
  }
  EXPECT_EQ(fitJoined({"rule 3: Be kind", "3d", "until 2030-03-01", "can be appealed"}, dot, 44, 2),
            "rule 3… · until 2030-03-01 · can be appealed");
  EXPECT_EQ(fitJoined({"rule 3: Be kind", "3d", "until 2030-03-01", "can be appealed"}, dot, 38, 2),
            "until 2030-03-01 · can be appealed");
  EXPECT_EQ(fitJoined({"posts today 0", "used 1h ago", "no mandate"}, dot, 28, 1), "posts today 0 · no mandate");
  EXPECT_EQ(fitJoined({"posts today 0", "", "no mandate"}, dot, 9, 1), "")
      << "what is kept does not fit alone: the items go in their order, a count never cut from its words";
}

// A finished line goes into a row whole: as it is where it fits, else left out with the blanks
// before it, never cut or measured as text, so no escape of it ever shows as text.
TEST_F(DrawLine, AFinishedLineGoesIntoARowWhole) {
  const styledLine heading = textLine(12, "Credit · one", red);
  ASSERT_NE(heading.bytes().find('\x1b'), std::string::npos) << "a colour profile";
  const term::Style sel = term::Style().Reverse();
  for (int w = 1; w <= 30; ++w) {
    SCOPED_TRACE(w);
    const styledLine line = row(w, false, {plain("> "), whole(heading)}, {plain("3d")}, sel);
    EXPECT_EQ(measured(line), w);
    const std::string shown = stripEscapes(line);
    EXPECT_EQ(shown.find('['), std::string::npos) << shown;
    const bool fits = w >= 2 + heading.cells() + 2;  // the lead, the heading and the right group
    EXPECT_EQ(line.bytes().find(heading.bytes()) != std::string::npos, fits) << shown;
    EXPECT_EQ(shown.find("Credit") != std::string::npos, fits) << "whole or not at all: " << shown;
    // Selected, its words take the selection's style like the rest of the row.
    const styledLine chosen = row(w, true, {plain("> "), whole(heading)}, {}, sel);
    EXPECT_EQ(measured(chosen), w);
    EXPECT_EQ(chosen.bytes(), sel.Render(stripEscapes(chosen)));
  }
  // A finished line keeps its place among the items: the ones after it still fit item by item.
  EXPECT_EQ(layoutSegs({whole(heading), plain(" · "), plain("three words here")}, 22).plain,
            "Credit · one · three… ");
}

// Lines set side by side add their cells where no cluster joins across the seam, and are measured
// again where one may (a combining mark, a broken sequence at an edge).
TEST_F(DrawLine, LinesSideBySideCarryTheirWidth) {
  struct tc {
    std::string a, b;
  };
  for (const tc& c : std::vector<tc>{{red.Render("ab"), "cd"},
                                      {"ab", red.Render("cd")},
                                      {"e", "\u0301x"},
                                      {"ab\x1b[3", "1mcd"},
                                      {"\U0001F1E9", "\U0001F1EA"},
                                      {"", "x"},
                                      {"x", ""}}) {
    const styledLine joined = L(c.a) + L(c.b);
    EXPECT_EQ(joined.bytes(), c.a + c.b);
    measured(joined);
    styledLine grown = L(c.a);
    grown += L(c.b);
    EXPECT_EQ(grown, joined);
  }
  EXPECT_EQ(blankLine(3).bytes(), "   ");
  EXPECT_EQ(blankLine(-1), styledLine());
  EXPECT_EQ(measured(exactly(L(red.Render("abcdef")), 4)), 4);
  EXPECT_EQ(measured(exactly(L("ab"), 4)), 4);
}

// A figure is whole or gone with its words: a part that holds one is never cut, and a word that holds
// a digit is never cut inside itself. A word cut inside itself keeps readableCells letters of its
// own; else the cut goes back to the word before it.
TEST_F(DrawLine, FiguresStayWholeAndACutWordKeepsItsLetters) {
  const std::string dot = " \u00b7 ";
  struct joined {
    std::vector<std::string> parts;
    int w;
    size_t keep;
    std::string want;
  };
  for (const joined& c : std::vector<joined>{
           {{"held for 23h 44m", "used 23m ago"}, 80, 0, "held for 23h 44m \u00b7 used 23m ago"},
           {{"held for 23h 44m", "used 23m ago"}, 24, 0, "held for 23h 44m"},
           {{"held for 23h 44m"}, 12, 0, ""},
           {{"posts today 3/10", "mandate until 2027-01-24"}, 40, 1, "mandate until 2027-01-24"},
           {{"never used", "no mandate"}, 17, 0, "never used"},
           {{"rule 3: Be kind", "3d"}, 12, 0, "rule 3: Be…"},
           {{"rule 3: Be kind", "3d"}, 7, 0, "rule 3…"},
       }) {
    EXPECT_EQ(fitJoined(c.parts, dot, c.w, c.keep), c.want) << c.w;
  }
  // Parts with figures whole or not at all: the one that overflows goes, however much of it would fit;
  // one without a figure is still cut readably.
  const std::vector<std::string> agent{"posts today 3/20", "used 23m ago", "no mandate"};
  EXPECT_EQ(fitJoined(agent, dot, 41, 1), "posts today 3/20 \u00b7 used 23m\u2026 \u00b7 no mandate");
  EXPECT_EQ(fitJoined(agent, dot, 41, 1, true), "posts today 3/20 \u00b7 no mandate");
  EXPECT_EQ(fitJoined(agent, dot, 44, 1, true), "posts today 3/20 \u00b7 used 23m ago \u00b7 no mandate");
  EXPECT_EQ(fitJoined({"posts today 0", "mandate paused: press a to confirm"}, dot, 40, 0, true),
            "posts today 0 \u00b7 mandate paused: press a\u2026");
  struct cut {
    std::string text;
    int w;
    std::string want;
  };
  for (const cut& c : std::vector<cut>{{" for @ana", 7, ""},
                                       {"Steel frame touring bike", 24, "Steel frame touring bike"},
                                       {"Steel frame touring bike", 22, "Steel frame touring\u2026"},
                                       {"Steel frame touring bike", 21, "Steel frame touring\u2026"},
                                       {"Steel frame touring bike", 18, "Steel frame touri\u2026"},
                                       {"Steel frame touring bike", 16, "Steel frame\u2026"},
                                       {"Which allocator for a 64-bit build", 28, "Which allocator for a\u2026"},
                                       {"s/watercolour", 9, "s/waterc\u2026"},
                                       {"bread", 4, ""}}) {
    EXPECT_EQ(readableTrim(c.text, c.w), c.want) << c.text << " in " << c.w;
  }
}

// A row's items of one style are written as one run of it.
TEST_F(DrawLine, ItemsOfOneStyleAreOneRun) {
  const term::Style dim = term::Style().Foreground(term::Color::Basic(8));
  const styledLine l = row(30, false, {styled("started a thread", dim), styled(" \u00b7 ", dim), styled("51w", dim)},
                           {}, term::Style());
  EXPECT_EQ(l.bytes(), dim.Render("started a thread \u00b7 51w") + blank(8));
  EXPECT_EQ(measured(l), 30);
  // A piece of another style, a link or a finished line ends the run.
  seg linked = styled("site", dim);
  linked.link = "https://example.com/";
  const styledLine m = row(20, false, {styled("a", dim), styled("b", red), styled("c", dim), linked}, {}, term::Style());
  EXPECT_EQ(stripEscapes(m), "abcsite" + blank(13));
  EXPECT_EQ(m.bytes().find(dim.Render("a") + red.Render("b") + dim.Render("c") + "\x1b]8;"), 0u);
  // An item left out takes its separator along, inside a run as well.
  EXPECT_EQ(layoutSegs({styled("abcdefgh", dim), styled(" \u00b7 ", dim), styled("1234567890", dim)}, 12).styled.bytes(),
            dim.Render("abcdefgh") + blank(4));
}

TEST_F(DrawLine, AgeAndPlural) {
  auto now = system_clock::time_point(milliseconds(1'000'000'000'000));
  auto ago = [&](auto d) { return (duration_cast<milliseconds>(now.time_since_epoch() - d)).count(); };
  EXPECT_EQ(age(0, now), "-");
  EXPECT_EQ(age(ago(59s), now), "now");
  EXPECT_EQ(age(ago(-5min), now), "now");
  EXPECT_EQ(age(ago(5min), now), "5m");
  EXPECT_EQ(age(ago(47h + 59min), now), "47h");
  EXPECT_EQ(age(ago(hours(24 * 13)), now), "13d");
  EXPECT_EQ(age(ago(hours(24 * 364)), now), "52w");
  EXPECT_EQ(age(ago(hours(24 * 730)), now), "2y");
  EXPECT_EQ(plural(1, "reply", "replies"), "1 reply");
  EXPECT_EQ(plural(0, "reply", "replies"), "0 replies");
  EXPECT_EQ(plural(-2, "reply", "replies"), "-2 replies");
}

// The moment an age reads otherwise is its next step: the age holds a second before it and changes
// at it, in each unit and across each change of unit; "-" never changes.
TEST_F(DrawLine, AnAgeChangesAtItsNextStep) {
  auto now = system_clock::time_point(milliseconds(1'000'000'000'000));
  auto ago = [&](auto d) { return (duration_cast<milliseconds>(now.time_since_epoch() - d)).count(); };
  EXPECT_EQ(ageChanges(0, now), system_clock::time_point::max());
  const std::vector<seconds> ages = {-5min,
                                     0s,
                                     59s,
                                     60s,
                                     61s,
                                     59min + 59s,
                                     1h,
                                     47h + 59min,
                                     48h,
                                     hours(24 * 13),
                                     hours(24 * 14),
                                     hours(24 * 364),
                                     hours(24 * 365),
                                     hours(24 * 730)};
  for (seconds a : ages) {
    SCOPED_TRACE(a.count());
    const int64_t at = ago(a);
    const auto next = ageChanges(at, now);
    ASSERT_GT(next, now);
    EXPECT_EQ(age(at, next - 1s), age(at, now));
    EXPECT_NE(age(at, next), age(at, now));
  }
}

TEST_F(DrawLine, HyperlinkIDIsStableFNVInBase36) {
  EXPECT_EQ(hyperlinkID(""), "id=nuvrel-" + std::string("ztntfp"));  // 2166136261 in base 36
  EXPECT_EQ(hyperlinkID("a"), hyperlinkID("a"));
  EXPECT_NE(hyperlinkID("a"), hyperlinkID("b"));
}

TEST_F(DrawLine, SliceCutsCellsAndKeepsEscapes) {
  std::string line = "\x1b[31mab日c\x1b[m";
  EXPECT_EQ(Slice(line, 0, 2), "\x1b[31mab\x1b[m");
  EXPECT_EQ(Slice(line, 1, 3), "\x1b[31mb \x1b[m");  // half of a wide character is a blank
  EXPECT_EQ(Slice(line, 2, 4), "\x1b[31m日\x1b[m");
  EXPECT_EQ(Slice(line, 4, 7), "\x1b[31mc\x1b[m  ");
  EXPECT_EQ(Slice(line, 3, 3), "");
  EXPECT_EQ(stripEscapes(line), "ab日c");
}

}  // namespace
}  // namespace nuvrel::tui
