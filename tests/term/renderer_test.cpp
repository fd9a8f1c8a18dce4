#include "term/renderer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "e2e/vtscreen.hpp"
#include "term/cells.hpp"
#include "term/decoder.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"

namespace nuvrel::term {
namespace {

View frame(std::string content) {
  View v;
  v.content = std::move(content);
  return v;
}

TEST(Renderer, WritesOnlyChangedLinesInsideSynchronizedOutput) {
  Renderer r;
  r.Resize(20, 3);
  std::string first = r.Frame(frame("one\ntwo\nthree"));
  EXPECT_TRUE(first.starts_with("\x1b[?2026h"));
  EXPECT_TRUE(first.ends_with("\x1b[?2026l"));

  std::string second = r.Frame(frame("one\nTWO\nthree"));
  EXPECT_EQ(second, "\x1b[?2026h\x1b[2;1HTWO\x1b[K\x1b[?2026l");
  EXPECT_EQ(r.Frame(frame("one\nTWO\nthree")), "");  // nothing changed: nothing written

  // A line that fills the width is not followed by an erase, which would eat its last cell.
  std::string full = r.Frame(frame("one\nTWO\n" + std::string(20, 'x')));
  EXPECT_EQ(full, "\x1b[?2026h\x1b[3;1H" + std::string(20, 'x') + "\x1b[?2026l");
}

TEST(Renderer, ResizeRepaintsAndLongLinesAreCut) {
  Renderer r;
  r.Resize(5, 2);
  r.Frame(frame("abcdefgh\nb"));
  r.Resize(4, 2);
  std::string again = r.Frame(frame("abcdefgh\nb"));
  EXPECT_NE(again.find("\x1b[1;1Habcd"), std::string::npos);
  EXPECT_NE(again.find("\x1b[2;1Hb"), std::string::npos);

  e2e::VTScreen screen(4, 2);
  Renderer r2;
  r2.Resize(4, 2);
  screen.Write(r2.Frame(frame("日本語です\nx")));
  EXPECT_EQ(screen.Row(0), "日本");
  EXPECT_EQ(screen.Row(1), "x");
}

TEST(Renderer, ModesGiveExactlyTheSequencesAskedFor) {
  Renderer r;
  r.Resize(10, 2);
  View v = frame("x");
  v.mouseMode = MouseMode::CellMotion;
  v.reportFocus = true;
  std::string first = r.Frame(v);
  EXPECT_EQ(first.substr(0, first.find("\x1b[1;1H")),
            "\x1b[?2026h\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1002h\x1b[?1006h\x1b[?1004h\x1b[?2004h");

  struct Step {
    MouseMode mouse;
    bool focus;
    bool paste;
    std::string want;
  };
  std::vector<Step> steps{
      {MouseMode::AllMotion, true, true, "\x1b[?1002l\x1b[?1006l\x1b[?1003h\x1b[?1006h"},
      {MouseMode::None, true, true, "\x1b[?1003l\x1b[?1006l"},
      {MouseMode::None, false, true, "\x1b[?1004l"},
      {MouseMode::None, false, false, "\x1b[?2004l"},
      {MouseMode::CellMotion, false, false, "\x1b[?1002h\x1b[?1006h"},
  };
  for (const auto& s : steps) {
    v.mouseMode = s.mouse;
    v.reportFocus = s.focus;
    v.bracketedPaste = s.paste;
    EXPECT_EQ(r.Frame(v), "\x1b[?2026h" + s.want + "\x1b[?2026l");
  }
}

TEST(Renderer, AClusterDrawnWiderThanMeasuredNeverScrollsTheScreen) {
  // Measured as one cluster of 2, a joined family takes 6 cells on a terminal that goes code
  // point by code point; with autowrap on, the full last row would wrap and scroll row 0 away.
  SetWidthMode(WidthMode::Grapheme);
  e2e::VTScreen screen(20, 3);
  Renderer r;
  r.Resize(20, 3);
  screen.Write(r.Frame(frame("top\nmiddle\n" + std::string(18, 'x') + "\U0001F468\u200d\U0001F469\u200d\U0001F467")));
  EXPECT_EQ(screen.Row(0), "top");
  EXPECT_EQ(screen.Row(1), "middle");
  screen.Write(r.Restore());
  EXPECT_TRUE(screen.ModeOn(7));
}

TEST(Renderer, ControlsInsideALineAreWrittenAsBlanks) {
  struct Case {
    std::string line;
    std::string want;  // what the renderer writes for it
  };
  std::vector<Case> cases{
      {"a\tb\rc\x7f", "a b c \x1b[K"},
      {"x\u0085y\u009bz", "x y z\x1b[K"},  // C1 controls, as UTF-8
      {"x\x9b"
       "2Jy\xc0z",
       "x 2Jy z\x1b[K"},  // bytes that are no UTF-8
      {"a\x1b[2Jb\x1b[5;5Hc\x1b"
       "7d",
       "abcd\x1b[K"},  // cursor and screen sequences dropped
      {"a\x1b[>4;2mb\x1b]8;;https://x\x18y\ac", "abc\x1b[K"},  // a key mode, a link with a control
      {"\x1b[1;31mred\x1b[m \x1b]8;id=1;https://x\aln\x1b]8;;\a",
       "\x1b[1;31mred\x1b[m \x1b]8;id=1;https://x\aln\x1b]8;;\a\x1b[m\x1b[K"},
      {"0123\t56789", "0123 5678"},  // a blank takes its cell like any character
      // Glyphs that never join are measured a run at a time: cut at the width, and up to a mark that
      // joins the one before it.
      {"\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592",
       "\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592\u2592"},
      {"\u2592\u2592e\u0301\u2592\u65e5", "\u2592\u2592e\u0301\u2592\u65e5\x1b[K"},
      // Not UTF-8 though it looks like it: written longer than needed, a surrogate, past U+10FFFF, cut
      // short by a style.
      {"\u2592\xe0\x80\x80\u2592", "\u2592   \u2592\x1b[K"},
      {"\u2592\xed\xa0\x80\u2592", "\u2592   \u2592\x1b[K"},
      {"\u2592\xf4\x90\x80\x80\u2592", "\u2592    \u2592\x1b[K"},
      {"\u2592\xe2\x96\x1b[1m\u2592", "\u2592  \x1b[1m\u2592\x1b[m\x1b[K"},
  };
  for (const auto& c : cases) {
    Renderer r;
    r.Resize(9, 1);
    std::string out = r.Frame(frame(c.line));
    size_t at = out.find("\x1b[1;1H");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 6, out.size() - at - 6 - 8), c.want) << c.line;
  }
  e2e::VTScreen screen(12, 2);
  Renderer r;
  r.Resize(12, 2);
  screen.Write(r.Frame(frame("one\ttwo\r\nnext")));
  EXPECT_EQ(screen.Row(0), "one two");
  EXPECT_EQ(screen.Row(1), "next");
}

TEST(Renderer, ChangedCellsBringTheScreenToWhatAFullDrawShows) {
  SetWidthMode(WidthMode::Grapheme);
  const std::string red = "\x1b[31m", bold = "\x1b[1m", blue = "\x1b[44m", off = "\x1b[m";
  const std::string link = "\x1b]8;;https://a\a", unlink = "\x1b]8;;\a";
  struct Case {
    std::string name, before, after;
  };
  std::vector<Case> cases{
      {"one letter", "8 new replies", "9 new replies"},
      {"style only", red + "abc" + off + " d", red + "a" + off + "bc d"},
      {"styles stacked", bold + "ab" + red + "cd" + off, bold + "ab" + red + "cX" + off},
      {"background tail", blue + "abc  " + off, blue + "abc" + off},
      {"shorter", "abcdefghij", "abc"},
      {"longer", "abc", "abcdefghijklmnopqrst"},
      {"wide over narrow", "abcdef", "a日本f"},
      {"narrow over wide", "a日本f", "abcdef"},
      {"wide shifted", "日本語", "x日本語"},
      {"link moved", "a " + link + "here" + unlink + " b", "a th" + link + "ere" + unlink + " b"},
      {"joined cluster before a change", "\U0001F468\u200d\U0001F469 abc", "\U0001F468\u200d\U0001F469 abd"},
      {"combining mark", "cafe\u0301 x", "cafe\u0301 y"},
      // A character alone between two styles is measured without the grapheme walk.
      {"one glyph a style", red + "\u2592" + off + blue + "\u2593" + off, red + "\u2592" + off + blue + "\u2592" + off},
      {"wide glyph a style", red + "\u65e5" + off + blue + "x" + off, blue + "\u65e5" + off + red + "x" + off},
      {"combining mark after a style", "cafe" + red + "\u0301" + off + " x", "cafe" + red + "\u0301" + off + " y"},
      {"combining mark after a reset, changed before", "ab" + off + "\u0301x", "ac" + off + "\u0301x"},
      // The terminal draws a mark's cell again in the mark's style.
      {"combining mark in its own style, base changed", "cafe" + red + "\u0301" + off + " x",
       "cafa" + red + "\u0301" + off + " x"},
      {"combining mark restyled alone", "cafe" + red + "\u0301" + off + " x", "cafe" + blue + "\u0301" + off + " x"},
      {"combining mark restyled after a reset", "ab" + off + red + "\u0301" + off + " x",
       "ab" + off + blue + "\u0301" + off + " x"},
      // The terminal joins a lone VS16 to the cell before.
      {"VS16 alone after a style", "\u263A" + red + "\uFE0F" + off + " x", "\u263A" + red + "\uFE0F" + off + " y"},
      {"control alone after a style", "a" + red + "\t" + off + "b", "a" + red + "\x7f" + off + "c"},
      {"invalid byte alone after a style", "a" + red + "\xff" + off + "b", "a" + red + "\xc3" + off + "c"},
      // Runs of such glyphs are told whole, each glyph read once, up to whatever may join or widen.
      {"glyphs a style beside joined emoji",
       red + "\u2592\u2592" + off + "\U0001F468\u200d\U0001F469" + blue + "\u2593" + off + " x",
       blue + "\u2592\u2592" + off + "\U0001F468\u200d\U0001F469" + red + "\u2593" + off + " x"},
      {"glyphs a style beside a flag and VS16",
       red + "\u2592" + off + "\U0001F1EB\U0001F1F7" + blue + "\u2764\ufe0f" + off,
       blue + "\u2592" + off + "\U0001F1EB\U0001F1F7" + red + "\u2764\ufe0f" + off},
      {"a joiner inside a run of glyphs", red + "\u2592\u2592\u200d\u2592" + off,
       blue + "\u2592\u2592\u200d\u2592" + off},
      {"wide glyph ending a run", red + "\u2592\u2592\u65e5" + off + "x", blue + "\u2592\u2592\u65e5" + off + "x"},
      {"glyphs in a link", link + red + "\u2592\u2592" + off + unlink + " x",
       link + blue + "\u2592\u2592" + off + unlink + " x"},
      {"blanks with a style and without", red + "  " + off + "  x", "  " + red + "  " + off + "x"},
      {"far apart", "a" + std::string(18, '.') + "b", "x" + std::string(18, '.') + "y"},
      {"emptied", "row", ""},
  };
  // Alone, most of each line changes and it is written whole; before a long tail that stays, only
  // its changed cells are written.
  const std::string tail = " " + link + "and a long tail that stays" + unlink + " " + red + "as it was" + off;
  for (const auto& c : cases) {
    for (int variant = 0; variant < 4; ++variant) {
      const bool twoRows = variant % 2 == 1, tailed = variant >= 2;
      std::string before = (twoRows ? "top\n" : "") + c.before + (tailed ? tail : "");
      std::string after = (twoRows ? "top\n" : "") + c.after + (tailed ? tail : "");
      e2e::VTScreen stepped(70, 2);
      Renderer r;
      r.Resize(70, 2);
      stepped.Write(r.Frame(frame(before)));
      std::string step = r.Frame(frame(after));
      stepped.Write(step);
      EXPECT_EQ(cells(stepped), fullDrawCells(frame(after), 70, 2)) << c.name << " variant " << variant;
      if (twoRows) { EXPECT_EQ(step.find("\x1b[1;"), std::string::npos) << c.name << ": the same row was written"; }
    }
  }
}

// A change after an earlier one is compared from the mark before it with the cells measured for the
// earlier one: taken at their own columns, the same cells further left would hide it.
TEST(Renderer, AChangeLaterInARowIsComparedAtItsOwnColumns) {
  auto row = [](std::string_view glyphs) {
    std::string line;
    for (char g : glyphs) line += (g == 'B' ? "\x1b[34m\u2593" : "\x1b[31m\u2592") + std::string("\x1b[m");
    return line + " and a tail that stays";
  };
  Renderer r;
  r.Resize(40, 1);
  e2e::VTScreen screen(40, 1);
  for (std::string_view glyphs : {"AAAAAAAAAA", "BAAAAAAAAA", "BAAAAAABAA", "BAAAAAABAB"}) {
    screen.Write(r.Frame(frame(row(glyphs))));
    EXPECT_EQ(cells(screen), fullDrawCells(frame(row(glyphs)), 40, 1)) << glyphs;
  }
}

// A line padded to the width with plain blanks (a panel, the help) has them erased instead of
// written; blanks in a colour, a style or a link are written. Drawn whole or over another line, the
// screen is what the line written straight to the terminal shows.
TEST(Renderer, PlainBlanksEndingALineAreErased) {
  SetWidthMode(WidthMode::Grapheme);
  const std::string red = "\x1b[31m", blue = "\x1b[44m", under = "\x1b[4m", off = "\x1b[m";
  const std::string link = "\x1b]8;;https://a\a", unlink = "\x1b]8;;\a";
  const std::string pad(30, ' ');
  struct Case {
    std::string name, line;
    std::string written;  // the blanks written as they are; none: erased
  };
  const std::vector<Case> cases{
      {"plain", "abc" + pad, ""},
      {"after a reset", red + "ab" + off + "  c" + pad + off, ""},
      {"after a full reset", red + "ab\x1b[0m" + pad + off + off, ""},
      {"only blanks", pad, ""},
      {"in a colour", red + "ab" + pad + off, pad},
      {"on a background", blue + "ab" + pad + off, pad},
      {"underlined", "ab" + under + pad + off, pad},
      {"in a link", "ab " + link + "x" + pad + unlink, pad},
      {"a link left open", "ab " + link + "x" + off + pad, pad},
      {"a few", "abc   ", "abc   "},
  };
  constexpr int kW = 40, kH = 2;
  for (const auto& c : cases) {
    e2e::VTScreen straight(kW, kH);
    straight.Write("\x1b[2;1H" + c.line + off);
    for (const std::string& before : {std::string("first"), std::string("a" + red + "xyz" + off)}) {
      e2e::VTScreen stepped(kW, kH);
      Renderer r;
      r.Resize(kW, kH);
      stepped.Write(r.Frame(frame("\n" + before)));
      const std::string step = r.Frame(frame("\n" + c.line));
      stepped.Write(step);
      EXPECT_EQ(cells(stepped), cells(straight)) << c.name << " over " << before;
      if (c.written.empty()) {
        EXPECT_EQ(step.find("    "), std::string::npos) << c.name << ": " << step;
      } else {
        EXPECT_NE(step.find(c.written), std::string::npos) << c.name << ": " << step;
      }
    }
    e2e::VTScreen whole(kW, kH);
    Renderer r;
    r.Resize(kW, kH);
    whole.Write(r.Frame(frame("\n" + c.line)));
    EXPECT_EQ(cells(whole), cells(straight)) << c.name << " drawn whole";
  }
}

// A view that keeps rows from the view drawn last has only the other rows compared: what the model
// promised unchanged is not looked at, so a row the promise covers stays as drawn, even between rows
// written and in a pane. A promise about a view this renderer did not draw, or a repaint, has every
// row compared.
TEST(Renderer, RowsAViewKeptFromTheViewDrawnAreNotCompared) {
  auto view = [](uint64_t id, std::string content, uint64_t keptOf, std::vector<uint8_t> kept) {
    View v = frame(std::move(content));
    v.id = id;
    v.keptOf = keptOf;
    v.kept = std::move(kept);
    return v;
  };
  e2e::VTScreen shown(20, 3);
  Renderer r;
  r.Resize(20, 3);
  shown.Write(r.Frame(view(1, "band\nlist\nfooter", 0, {})));
  const View kept = view(2, "BAND\nlist\nfooter", 1, {0, 1, 1});
  const std::string step = r.Frame(kept);
  EXPECT_EQ(step, "\x1b[?2026h\x1b[1;1HBAND\x1b[K\x1b[?2026l");
  shown.Write(step);
  EXPECT_EQ(cells(shown), fullDrawCells(kept, 20, 3));

  // Rows 1 and 2 are promised as view 2 had them: not compared, not written.
  EXPECT_EQ(r.Frame(view(3, "BAND\nLIST\nfooter", 2, {0, 1, 1})), "");
  // The same text under a promise about a view never drawn, then after a repaint: compared.
  EXPECT_EQ(r.Frame(view(4, "BAND\nLIST\nfooter", 9, {0, 1, 1})), "\x1b[?2026h\x1b[2;1HLIST\x1b[K\x1b[?2026l");
  r.Resize(20, 3);
  EXPECT_NE(r.Frame(view(5, "BAND\nLIST\nFOOTER", 4, {0, 1, 1})).find("FOOTER"), std::string::npos);
  // A kept row between two that changed, in a pane: the rows around it are written, it is not.
  View between = view(6, "band\nLIST!\nfooter", 5, {0, 1, 0});
  between.panes = {{.top = 0, .left = 0, .height = 3, .width = 20}};
  EXPECT_EQ(r.Frame(between), "\x1b[?2026h\x1b[1;1Hband\x1b[K\x1b[3;1Hfooter\x1b[K\x1b[?2026l");
}

// A cluster of several code points that both ways of measuring agree on (a letter and its accent)
// moves nothing: a count changed after it is written alone, placed absolutely, in either mode.
TEST(Renderer, ACountAfterAccentedClustersIsWrittenAlone) {
  for (WidthMode mode : {WidthMode::CodePoint, WidthMode::Grapheme}) {
    SetWidthMode(mode);
    const std::string text = "cafe\u0301 n\u0303o \u65e5\u672c " + std::string(30, '.') + " ";
    e2e::VTScreen stepped(60, 1);
    Renderer r;
    r.Resize(60, 1);
    stepped.Write(r.Frame(frame(text + "8 new replies")));
    const std::string step = r.Frame(frame(text + "9 new replies"));
    stepped.Write(step);
    EXPECT_EQ(cells(stepped), fullDrawCells(frame(text + "9 new replies"), 60, 1));
    EXPECT_EQ(step.find("..."), std::string::npos) << step;
    EXPECT_EQ(step.find("new"), std::string::npos) << step;
  }
}

// Panes side by side, the middle one scrolled: each step is written from the middle's first change
// to its last, and the screen is what a full draw shows, step after step.
TEST(Renderer, AScrolledPaneBesideOthersIsWrittenAlone) {
  SetWidthMode(WidthMode::Grapheme);
  const std::string dim = "\x1b[2m", red = "\x1b[31m", sel = "\x1b[7m", off = "\x1b[m";
  const std::string link = "\x1b]8;;https://a\a", unlink = "\x1b]8;;\a";
  const std::string bar = dim + "|" + off;
  const std::string left = sel + "> a row " + off + dim + "3h" + off + "  ";  // 12 cells
  const std::string right = " " + red + "8 new" + off + " replies";             // 14 cells
  // The middle pane's text filled to 48 cells with a letter of its own.
  auto mid = [](std::string text, char fill) {
    while (Width(text) < 48) text += fill;
    return text;
  };
  struct Case {
    std::string name, leftPane;
    std::vector<std::string> middles;  // drawn one after another
    bool alone;                        // only the middle is written
  };
  std::vector<Case> cases{
      {"plain text", left, {mid("first post", 'a'), mid("second post", 'b'), mid("first post", 'c')}, true},
      {"styled and linked",
       left,
       {mid(red + "ann" + off + " wrote", 'a'), mid("see " + link + "this" + unlink + " and", 'b'),
        mid(dim + "2h" + off + " bob said", 'c')},
       true},
      {"a link across a reset",
       left,
       {mid(link + red + "ab" + off + " first" + unlink, 'a'), mid(link + red + "ab" + off + " second" + unlink, 'b')},
       false},
      {"wide and narrow",
       left,
       {mid("日本語のテキスト", 'a'), mid("ascii text", 'b'), mid("日本語のテキスト", 'c')},
       true},
      {"joined cluster in the pane",
       left,
       {mid("plain words", 'a'), mid("\U0001F468\u200d\U0001F469 family", 'b'), mid("plain words", 'c')},
       false},
      {"joined cluster before the pane", "\U0001F468\u200d\U0001F469" + left.substr(sel.size() + 2),
       {mid("first post", 'a'), mid("second post", 'b'), mid("third post", 'c')}, false},
      {"controls in the pane", left, {mid("tab\there", 'a'), mid("no controls", 'b'), mid("bell\a in it", 'c')}, false},
      {"narrower and wider pane", left, {mid("first post", 'a'), "short", mid("first post", 'c')}, false},
      {"line cut at the edge", left, {mid("first post", 'a'), mid("a longer text", 'b') + "that pushes the rest out"},
       false},
  };
  for (const auto& c : cases) {
    e2e::VTScreen stepped(76, 2);
    Renderer r;
    r.Resize(76, 2);
    for (size_t i = 0; i < c.middles.size(); ++i) {
      std::string line = c.leftPane + bar + c.middles[i] + bar + right;
      std::string out = r.Frame(frame("top\n" + line));
      stepped.Write(out);
      EXPECT_EQ(cells(stepped), fullDrawCells(frame("top\n" + line), 76, 2)) << c.name << " step " << i;
      if (i > 0 && c.alone) {
        EXPECT_EQ(out.find("a row"), std::string::npos) << c.name << " step " << i << ": the left pane was written";
        EXPECT_EQ(out.find("replies"), std::string::npos) << c.name << " step " << i << ": the right pane was written";
        EXPECT_NE(out.find("\x1b[2;14H"), std::string::npos) << c.name << " step " << i;
      }
    }
  }
}

// A styled line made exactly w cells: cut, then padded with blanks.
std::string cellsWide(const std::string& s, int w) {
  std::string out = Truncate(s, w);
  return out + std::string(static_cast<size_t>(std::max(0, w - Width(out))), ' ');
}

// Words for the random tests: styles, a link, wide and combined clusters, blanks, and joined emoji
// the test terminal draws wider (a ZWJ sequence) or narrower (a heart with VS16) than measured.
std::vector<std::string> randomWords(std::initializer_list<std::string> more) {
  std::vector<std::string> words{"a",
                                 "word",
                                 "日本語",
                                 "café",
                                 "\x1b[31mred\x1b[m",
                                 "\x1b[1;4mbold\x1b[m",
                                 "\x1b]8;;https://a\alink\x1b]8;;\a",
                                 "🎉",
                                 "e\u0301",
                                 "  ",
                                 "\U0001F468\u200d\U0001F469",
                                 "\x1b[44m\u2764\uFE0F\x1b[m"};
  words.insert(words.end(), more);
  return words;
}

// Panes of styled words, links, wide clusters, combining marks, controls and joined emoji the test
// terminal draws wider (a ZWJ sequence) or narrower (a heart with VS16) than measured, changed at
// random a step at a time: after each step the screen is what a full draw shows. Each row ends in
// two plain cells, as the frame's rows end in a border: libvterm puts a wide character that does not
// fit at a row's end on the next row, autowrap off or not.
TEST(Renderer, RandomPaneChangesBringTheScreenToWhatAFullDrawShows) {
  SetWidthMode(WidthMode::Grapheme);
  const std::vector<std::string> words = randomWords({"tab\there", "\x1b[7m> sel \x1b[m", "\x1b[2m|\x1b[m"});
  std::mt19937 rnd(7);
  auto pane = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += words[rnd() % words.size()] + (rnd() % 3 == 0 ? "" : " ");
    return out;
  };
  constexpr int kRows = 4;
  std::vector<std::array<std::string, 3>> panes(kRows);
  for (auto& p : panes) p = {pane(3), pane(4), pane(2)};
  e2e::VTScreen stepped(48, kRows);
  Renderer r;
  r.Resize(48, kRows);
  for (int step = 0; step < 300; ++step) {
    for (int k = 0; k < 2; ++k) panes[rnd() % kRows][rnd() % 3] = pane(1 + static_cast<int>(rnd() % 5));
    std::string content;
    for (const auto& p : panes) {
      if (!content.empty()) content += '\n';
      const std::string line = p[0] + "\x1b[2m|\x1b[m" + p[1] + "\x1b[2m|\x1b[m" + p[2];
      // A tab is written as a blank: a cell more than Width counts.
      content += cellsWide(line, 46 - static_cast<int>(std::ranges::count(line, '\t'))) + "||";
    }
    stepped.Write(r.Frame(frame(content)));
    ASSERT_EQ(cells(stepped), fullDrawCells(frame(content), 48, kRows)) << "step " << step << ": " << content;
  }
}

// Rows of a long text as a reader shows them, each row its own: styles, links, wide characters,
// accents, and a joined emoji the test terminal draws wider than measured on some.
std::string textRow(int i, bool joined) {
  static const std::vector<std::string> kinds{
      "plain words of a post",
      "\x1b[1mann\x1b[m wrote \x1b[31mthis\x1b[m",
      "see \x1b]8;;https://a\alink\x1b]8;;\a here",
      "日本語のテキスト",
      "cafe\u0301 na\u0308ive",
      "\x1b[44m a background \x1b[m",
  };
  std::string row = fmt::format("{:>2} ", i) + kinds[static_cast<size_t>(i) % kinds.size()];
  if (joined && i % 7 == 3) row += " \U0001F468\u200d\U0001F469 family";
  return row;
}

// Panes side by side scrolled a row and a page up and down, alone and with changes beside or
// inside: after each frame the screen is what a full draw of the same view shows, and the
// terminal's scrolling moved the rows wherever it could.
TEST(Renderer, ScrolledPanesShowWhatAFullDrawShows) {
  constexpr int kW = 44, kH = 12, kBody = 10;  // a header row, the body, a footer row
  const std::string bar = "\x1b[2m│\x1b[m";
  struct Layout {
    std::string name;
    std::vector<int> widths;  // the panes', one cell between each
    int scrolled;             // the pane that shows the text
  };
  const std::vector<Layout> layouts{
      {"left", {20, 23}, 0},
      {"right", {16, 27}, 1},
      {"middle", {12, 18, 12}, 1},
      {"full width", {kW}, 0},
  };
  struct Step {
    std::string name;
    int top;           // the text's first row shown
    int changedRow;    // a row of the scrolled pane drawn otherwise, -1 for none
    bool besideToo;    // the other panes change on some rows as well
    bool scrolls;      // the terminal scrolls, where it can
  };
  const std::vector<Step> steps{
      {"first", 0, -1, false, false},      {"down a row", 1, -1, false, true},
      {"up a row", 0, -1, false, true},    {"down a page", 8, -1, false, true},  // two rows kept
      {"up a page", 0, -1, false, true},   {"down 3, a row not clean", 3, 4, false, true},
      {"down 2, beside too", 5, -1, true, true}, {"up 2, both", 3, 2, true, true},
      {"no move", 3, -1, false, false},
  };
  for (int variant = 0; variant < 4; ++variant) {
    const bool joined = variant % 2 == 1;
    SetWidthMode(variant < 2 ? WidthMode::Grapheme : WidthMode::CodePoint);
    for (const auto& layout : layouts) {
      for (bool margins : {false, true}) {
        const std::string name = layout.name + (margins ? " with margins" : " without margins") +
                                 (joined ? ", joined emoji" : "") + (variant < 2 ? "" : ", code points");
        e2e::VTScreen stepped(kW, kH);
        Renderer r;
        r.Resize(kW, kH);
        if (margins) r.EnableMargins();
        for (const auto& step : steps) {
          View v;
          v.content = "header";
          for (int y = 0; y < kBody; ++y) {
            std::string line;
            for (size_t p = 0; p < layout.widths.size(); ++p) {
              if (p > 0) line += bar;
              std::string text;
              if (static_cast<int>(p) == layout.scrolled) {
                text = y == step.changedRow ? "\x1b[7mchanged\x1b[m" : textRow(step.top + y, joined);
              } else {
                text = fmt::format("side {} {}", p, y) + (step.besideToo && y % 3 == 0 ? " \x1b[32mnew\x1b[m" : "");
              }
              line += cellsWide(text, layout.widths[p]);
            }
            v.content += "\n" + line;
          }
          v.content += "\nfooter";
          for (int x = 0, p = 0; p < static_cast<int>(layout.widths.size()); ++p) {
            v.panes.push_back({1, x, kBody, layout.widths[static_cast<size_t>(p)]});
            x += layout.widths[static_cast<size_t>(p)] + 1;
          }
          const std::string out = r.Frame(v);
          stepped.Write(out);
          EXPECT_EQ(cells(stepped), fullDrawCells(v, kW, kH)) << name << ", " << step.name;
          const bool can = margins || layout.widths.size() == 1;
          const bool scrolled = out.find("\x1b[2;11r") != std::string::npos;
          if (!joined) { EXPECT_EQ(scrolled, can && step.scrolls) << name << ", " << step.name << ": " << out; }
          EXPECT_EQ(out.find("\x1b[?69h") != std::string::npos, scrolled && layout.widths.size() > 1)
              << name << ", " << step.name;
          if (scrolled) {
            // Nothing is left set: the region, the margins and their mode are given back.
            EXPECT_NE(out.find(layout.widths.size() > 1 ? "\x1b[r\x1b[s\x1b[?69l" : "\x1b[r"), std::string::npos)
                << name << ", " << step.name;
            EXPECT_FALSE(stepped.ModeOn(69)) << name << ", " << step.name;
          }
        }
        EXPECT_EQ(stepped.Row(0), "header") << name;
        EXPECT_EQ(stepped.Row(kH - 1), "footer") << name;
      }
    }
  }
  SetWidthMode(WidthMode::Grapheme);
}

// A pane across the screen whose lines all change for others (an overlay opening over the body, then
// closing) is drawn by the line diff without a scroll, and the same pane scrolled by a row is scrolled
// by the terminal: after each the screen is what a full draw shows.
TEST(Renderer, AFullWidthPaneOfNewLinesIsNotScrolled) {
  SetWidthMode(WidthMode::Grapheme);
  constexpr int kW = 40, kH = 12;
  auto view = [&](const std::string& word, int top) {
    View v;
    v.content = "header";
    for (int y = 0; y < kH - 2; ++y) {
      v.content += "\n" + (y == 4 ? std::string() : fmt::format("\x1b[1m{}\x1b[m line {} 日本語", word, top + y));
    }
    v.content += "\nfooter";
    v.panes = {{.top = 1, .left = 0, .height = kH - 2, .width = kW}};
    return v;
  };
  struct Step {
    View v;
    bool scrolls;
  };
  const std::vector<Step> steps{{view("post", 0), false}, {view("help", 0), false}, {view("help", 1), true},
                                {view("post", 0), false}, {view("post", 3), true}};
  e2e::VTScreen stepped(kW, kH);
  Renderer r;
  r.Resize(kW, kH);
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string out = r.Frame(steps[i].v);
    stepped.Write(out);
    EXPECT_EQ(cells(stepped), fullDrawCells(steps[i].v, kW, kH)) << "step " << i;
    EXPECT_EQ(out.find("\x1b[2;11r") != std::string::npos, steps[i].scrolls) << "step " << i;
  }
}

// Three panes of random texts, each scrolled at random by a few rows while rows of it and of the
// others change too, among them joined emoji the test terminal draws wider or narrower than
// measured: after each step the screen is what a full draw shows. (The rows end in two plain cells,
// as above.)
TEST(Renderer, RandomScrollsBringTheScreenToWhatAFullDrawShows) {
  SetWidthMode(WidthMode::Grapheme);
  const std::vector<std::string> words = randomWords({"\x1b[44m  \x1b[m"});
  std::mt19937 rnd(11);
  auto text = [&] {
    std::string out;
    for (int i = 0, n = 1 + static_cast<int>(rnd() % 5); i < n; ++i) out += words[rnd() % words.size()] + " ";
    return out;
  };
  constexpr int kRows = 8, kW = 50;
  const std::vector<int> widths{14, 20, 12};
  std::vector<std::vector<std::string>> texts(widths.size());
  for (auto& t : texts) {
    for (int i = 0; i < 40; ++i) t.push_back(text());
  }
  std::vector<int> tops(widths.size(), 10);
  for (bool margins : {true, false}) {
    e2e::VTScreen stepped(kW, kRows);
    Renderer r;
    r.Resize(kW, kRows);
    if (margins) r.EnableMargins();
    int scrolls = 0;
    for (int step = 0; step < 150; ++step) {
      const size_t p = rnd() % widths.size();
      tops[p] = std::clamp(tops[p] + static_cast<int>(rnd() % 7) - 3, 0, 40 - kRows);
      if (rnd() % 2 == 0) texts[rnd() % texts.size()][rnd() % 40] = text();
      View v;
      for (int y = 0; y < kRows; ++y) {
        if (y > 0) v.content += '\n';
        for (size_t k = 0; k < widths.size(); ++k) {
          if (k > 0) v.content += "|";
          v.content += cellsWide(texts[k][static_cast<size_t>(tops[k] + y)], widths[k]);
        }
        v.content += "||";
      }
      v.panes = {{0, 0, kRows, 14}, {0, 15, kRows, 20}, {0, 36, kRows, 12}};
      const std::string out = r.Frame(v);
      scrolls += out.find("\x1b[1;8r") != std::string::npos ? 1 : 0;
      stepped.Write(out);
      ASSERT_EQ(cells(stepped), fullDrawCells(v, kW, kRows)) << "step " << step << (margins ? " with margins" : "");
    }
    EXPECT_EQ(scrolls > 40, margins) << scrolls;
  }
}

// A reader of 50 rows beside a list and a rail, scrolled by a row: with margins the terminal moves
// the rows and few are written, far less than the rewrite of every row without them. The border
// right of the reader carries a scroll thumb that moves with it: a row whose border differs from the
// row it would come from is written, as the scroll leaves the border.
TEST(Renderer, ARowScrolledWithMarginsWritesAFractionOfTheRewrite) {
  SetWidthMode(WidthMode::Grapheme);
  constexpr int kW = 160, kH = 52;
  const std::string bar = "\x1b[2m│\x1b[m", thumb = "\x1b[2m┃\x1b[m";
  auto view = [&](int top) {
    View v;
    v.content = "header";
    for (int y = 0; y < kH - 2; ++y) {
      v.content += "\n" + cellsWide(fmt::format("\x1b[1mthread\x1b[m {}", y), 40) + bar +
                   cellsWide(textRow(top + y, false) + " and more words after it", 90) + (y / 4 == top ? thumb : bar) +
                   cellsWide(fmt::format("rail {}", y), 28);
    }
    v.content += "\nfooter";
    v.panes = {{1, 0, kH - 2, 40}, {1, 41, kH - 2, 90}, {1, 132, kH - 2, 28}};
    return v;
  };
  size_t bytes[2] = {0, 0};
  for (bool margins : {false, true}) {
    Renderer r;
    r.Resize(kW, kH);
    if (margins) r.EnableMargins();
    e2e::VTScreen stepped(kW, kH);
    stepped.Write(r.Frame(view(0)));
    const std::string step = r.Frame(view(1));
    stepped.Write(step);
    EXPECT_EQ(cells(stepped), fullDrawCells(view(1), kW, kH)) << margins;
    bytes[margins ? 1 : 0] = step.size();
  }
  EXPECT_LT(bytes[1] * 5, bytes[0]) << bytes[1] << " bytes against " << bytes[0];
}

// Posts with joined emoji in a reader pane between a list and a rail, scrolled a row and a page
// with and without margins, and the rail's count changed beside them, on terminals that draw the
// emoji as libvterm does (code point by code point), narrower or wider, each either answering the
// probe or never: after each frame the screen is what a full draw shows on the same terminal.
// Where the terminal answered that it draws them as measured, a scroll writes the rows that entered
// and the count is written alone.
TEST(Renderer, JoinedEmojiRowsShowWhatAFullDrawShowsOnEachTerminal) {
  SetWidthMode(WidthMode::CodePoint);
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467", thumb = "\U0001F44D\U0001F3FD",
                    flag = "\U0001F1EB\U0001F1F7", heart = "\u2764\uFE0F";
  const std::vector<std::string> posts{"the " + family + " came too",
                                       thumb + " from all of us",
                                       "see you in " + flag + " soon",
                                       heart + " to the team",
                                       "plain words here",
                                       "\x1b[1mann\x1b[m " + thumb + " and " + family + " " + heart};
  constexpr int kW = 64, kH = 14, kBody = kH - 2;
  const std::string bar = "\x1b[2m\u2502\x1b[m";
  auto view = [&](int top, int count) {
    View v;
    v.content = "header";
    for (int y = 0; y < kBody; ++y) {
      const int i = top + y;
      v.content += "\n" + cellsWide(fmt::format("thread {}", y), 14) + bar +
                   cellsWide(fmt::format("{:>2} ", i) + posts[static_cast<size_t>(i) % posts.size()], 32) + bar +
                   cellsWide(y == 3 ? fmt::format("{} new replies", count) : fmt::format("rail {}", y), 16);
    }
    v.content += "\nfooter";
    v.panes = {{1, 0, kBody, 14}, {1, 15, kBody, 32}, {1, 48, kBody, 16}};
    return v;
  };
  struct Terminal {
    std::string name;
    std::vector<std::pair<std::string, std::string>> drawAs;
    bool answers;
  };
  const std::vector<Terminal> terminals{
      {"code point by code point", {}, true},
      {"code point by code point, never answering", {}, false},
      {"families and skin tones whole", {{family, "\U0001F468"}, {thumb, "\U0001F44D"}}, true},
      {"families and skin tones whole, never answering", {{family, "\U0001F468"}, {thumb, "\U0001F44D"}}, false},
      {"VS16 wide", {{heart, "\U0001F497"}}, true},
      {"flags narrow", {{flag, "F"}}, true},
  };
  struct Step {
    std::string name;
    int top, count;
  };
  const std::vector<Step> steps{
      {"first", 0, 8},    {"down a row", 1, 8},   {"down a row again", 2, 8}, {"the rail's count", 2, 9},
      {"up a row", 1, 9}, {"down a page", 10, 9}, {"up a page", 0, 9},        {"down 3", 3, 9}};
  for (bool margins : {false, true}) {
    std::map<std::string, size_t> ideal;  // bytes by step on the first terminal
    for (const auto& t : terminals) {
      const std::string name = t.name + (margins ? ", margins" : "");
      e2e::VTScreen stepped(kW, kH);
      for (const auto& [cluster, as] : t.drawAs) stepped.DrawAs(cluster, as);
      Renderer r;
      r.Resize(kW, kH);
      if (margins) r.EnableMargins();
      r.ProbeClusters();
      std::vector<std::pair<int, int>> reports;  // the terminal's answers to the probe
      for (const auto& step : steps) {
        const View v = view(step.top, step.count);
        const std::string out = r.Frame(v);
        stepped.Write(out);
        ASSERT_EQ(cells(stepped), fullDrawCells(v, kW, kH, t.drawAs, reports)) << name << ", " << step.name;
        if (&step == &steps.front()) {
          std::vector<Msg> answers;
          Decoder d;
          d.Feed(stepped.TakeOutput(), answers);
          ASSERT_EQ(answers.size(), 4U) << name;
          for (const Msg& m : answers) {
            if (t.answers) reports.emplace_back(m.as<CursorPositionMsg>()->row, m.as<CursorPositionMsg>()->col);
          }
          for (auto [row, col] : reports) r.CursorReport(row, col);
          // Nothing of the probe is left on the screen, whatever the answers made of the next frame.
          stepped.Write(r.Frame(v));
          ASSERT_EQ(cells(stepped), fullDrawCells(v, kW, kH, t.drawAs, reports)) << name << ", after the answers";
          continue;
        }
        // With margins a scroll costs about what it costs where the terminal answered as it draws
        // (the first terminal): the rows that enter, each cluster's cells erased and the cursor placed
        // after it.
        if (&t == &terminals.front()) {
          ideal[step.name] = out.size();
        } else if (margins) {
          EXPECT_LE(out.size() * 5, ideal[step.name] * 6) << name << ", " << step.name << ": " << out;
        }
        // Each row is written from its first change, never whole from a cluster on, and a change right
        // of the clusters the terminal may draw otherwise is placed after them, whatever their width.
        EXPECT_EQ(out.find("thread"), std::string::npos) << name << ", " << step.name << ": " << out;
        if (step.name == "the rail's count") {
          EXPECT_LE(out.size(), 40U) << name << ": " << out;
        }
        if (t.answers && t.drawAs.empty()) {
          EXPECT_EQ(out.find("rail"), std::string::npos) << name << ", " << step.name << ": " << out;
          if (margins && step.name.starts_with("down a row")) {
            EXPECT_LT(out.size(), 200U) << name << ", " << step.name << ": " << out;
          }
        }
      }
    }
  }
  SetWidthMode(WidthMode::Grapheme);
}

TEST(Renderer, AOneCellChangeWritesThatCell) {
  Renderer r;
  r.Resize(80, 3);
  const std::string accent = "\x1b[38;2;200;120;40m";
  auto rail = [&](char n) {
    return "thread list" + std::string(50, ' ') + accent + n + " new replies\x1b[m\nbody\nfoot";
  };
  r.Frame(frame(rail('8')));
  EXPECT_EQ(r.Frame(frame(rail('9'))), "\x1b[?2026h\x1b[1;62H" + accent + "9\x1b[m\x1b[?2026l");

  // Two changes close together are one write; far apart, two.
  const std::string dots(60, '.');
  r.Frame(frame("abcdefghijklmnopqrstuvwxyz" + dots + "\nbody\nfoot"));
  EXPECT_EQ(r.Frame(frame("aBcDefghijklmnopqrstuvwxyZ" + dots + "\nbody\nfoot")),
            "\x1b[?2026h\x1b[1;2HBcD\x1b[1;26HZ\x1b[?2026l");
  // A line that changed nearly everywhere is written whole.
  EXPECT_EQ(r.Frame(frame("something else entirely\nbody\nfoot")),
            "\x1b[?2026h\x1b[1;1Hsomething else entirely\x1b[K\x1b[?2026l");
}

TEST(Renderer, ChangedWidthModeRepaintsEveryLine) {
  SetWidthMode(WidthMode::Grapheme);
  Renderer r;
  r.Resize(10, 2);
  r.Frame(frame("a\nb"));
  EXPECT_EQ(r.Frame(frame("a\nb")), "");
  SetWidthMode(WidthMode::CodePoint);
  std::string again = r.Frame(frame("a\nb"));
  EXPECT_NE(again.find("\x1b[1;1Ha"), std::string::npos);
  EXPECT_NE(again.find("\x1b[2;1Hb"), std::string::npos);
  SetWidthMode(WidthMode::Grapheme);
}

TEST(Renderer, GraphemeModeIsSwitchedOnAndGivenBack) {
  Renderer r;
  r.Resize(4, 1);
  r.Frame(frame("x"));
  r.EnableGraphemes();
  EXPECT_EQ(r.Frame(frame("x")), "\x1b[?2026h\x1b[?2027h\x1b[?2026l");
  EXPECT_NE(r.Restore().find("\x1b[?2027l"), std::string::npos);
}

TEST(Renderer, BackgroundIsSetAndReset) {
  Renderer r;
  r.Resize(4, 1);
  View v = frame("x");
  v.backgroundColor = Color::RGB(0, 0, 0);
  EXPECT_NE(r.Frame(v).find("\x1b]11;#000000\a"), std::string::npos);
  EXPECT_NE(r.Restore().find("\x1b]111\a"), std::string::npos);
}

// After a scroll the region and margins are given back with the rest, the cursor where it was.
TEST(Renderer, RestoreAfterAScrollLeavesNoRegionOrMargins) {
  Renderer r;
  r.Resize(10, 4);
  r.EnableMargins();
  View v = frame("a\nb\nc\nd");
  v.panes = {{0, 0, 4, 10}};
  r.Frame(v);
  EXPECT_EQ(r.Restore().find("\x1b[r"), std::string::npos);  // never scrolled: nothing to give back
  v.content = "b\nc\nd\ne";
  EXPECT_NE(r.Frame(v).find("\x1b[1;4r\x1b[S"), std::string::npos);
  EXPECT_NE(r.Restore().find("\0337\x1b[r\x1b[?69l\0338"), std::string::npos);
  // Set up again after a suspend, a region a cut frame might have left goes first.
  r.Invalidate();
  const std::string again = r.Frame(v);
  EXPECT_NE(again.find("\x1b[r\x1b[?69l"), std::string::npos);
  EXPECT_LT(again.find("\x1b[r\x1b[?69l"), again.find("\x1b[1;1H"));
}

TEST(Renderer, RestoreGivesBackThePrimaryScreenWithEveryModeOff) {
  e2e::VTScreen screen(10, 3);
  Renderer r;
  r.Resize(10, 3);
  View v = frame("drawn");
  v.mouseMode = MouseMode::AllMotion;
  v.reportFocus = true;
  screen.Write(r.Frame(v));
  EXPECT_TRUE(screen.AltScreen());
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.MouseMode(), 3);
  screen.Write(r.Restore());
  EXPECT_FALSE(screen.AltScreen());
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.MouseMode(), 0);
  EXPECT_FALSE(screen.ModeOn(1004));
  EXPECT_FALSE(screen.ModeOn(2004));
  EXPECT_TRUE(screen.ModeOn(7));
  EXPECT_EQ(screen.Row(0), "");
}

// A line whose every cell has a colour of its own (an animation): its scattered changes are written
// cell by cell however far apart they lie, and unchanged coloured cells between two changes are
// moved over instead of written again; plain text between two changes still is written again.
TEST(Renderer, ScatteredChangesOfAColourfulLineAreWrittenAlone) {
  auto cells = [](std::vector<int> marked) {
    std::string line;
    for (int x = 0; x < 40; ++x) {
      bool m = std::ranges::find(marked, x) != marked.end();
      line += fmt::format("\x1b[38;2;{};{};{}m{}\x1b[m", 6 * x, 250 - 6 * x, 100, m ? "█" : "▒");
    }
    return line;
  };
  struct step {
    std::string name, was, now;
    std::vector<std::string> has, hasNot;
    size_t most;
  };
  const std::vector<step> steps = {
      {"both ends", cells({}), cells({0, 39}), {"\x1b[1;1H", "\x1b[1;40H"}, {"▒"}, 80},
      {"two apart", cells({}), cells({10, 13}), {"\x1b[1;11H", "\x1b[1;14H"}, {"▒"}, 80},
      {"plain text", std::string(40, '.'), std::string(10, '.') + "X..X" + std::string(26, '.'), {"\x1b[1;11HX..X"}, {}, 40},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Renderer r;
    r.Resize(40, 1);
    e2e::VTScreen screen(40, 1), whole(40, 1);
    screen.Write(r.Frame(frame(s.was)));
    std::string out = r.Frame(frame(s.now));
    for (const auto& h : s.has) EXPECT_NE(out.find(h), std::string::npos) << h;
    for (const auto& h : s.hasNot) EXPECT_EQ(out.find(h), std::string::npos) << h;
    EXPECT_LE(out.size(), s.most);
    screen.Write(out);
    Renderer fresh;
    fresh.Resize(40, 1);
    whole.Write(fresh.Frame(frame(s.now)));
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(screen.At(x, 0).text, whole.At(x, 0).text) << x;
      EXPECT_TRUE(screen.At(x, 0).fg == whole.At(x, 0).fg) << x;
    }
  }
}

// The pen a style sequence gives is the pen before it with the sequence after it, in whatever form:
// one sequence after two pens gives two pens, two sequences alike but for a byte give two, and a
// change of pen alone is written. Each case's row drawn one way, then the other: the screen shows
// what a full draw shows. Then rows of hundreds of colours a frame, many more than the pens known.
TEST(Renderer, EachSequenceAfterEachPenGivesItsOwnPen) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"\x1b[1m\x1b[31m", "\x1b[4m\x1b[31m"},                                // one sequence after two pens
      {"\x1b[38;2;1;2;3m", "\x1b[38;2;1;2;4m"},                              // the last byte
      {"\x1b[38;2;1;2;3m", "\x1b[48;2;1;2;3m"},                              // the first
      {"\x1b[38;5;196m", "\x1b[38;5;197m"},                                  // 256 colours
      {"\x1b[1;38;2;10;20;30;48;5;200m", "\x1b[1;38;2;10;20;30;48;5;201m"},  // combined
      {"\x1b[38:2::1:2:3m", "\x1b[38:2::1:2:200m"},                          // colon form
      {"\x1b[38;2;300;0;0m", "\x1b[38;2;0;0;0m"},                            // out of range
      {"\x1b[38;2;1m\x1b[32m", "\x1b[38;2;1;2m\x1b[32m"},                    // truncated, then a colour
      {"\x1b[7m\x1b[0;31m", "\x1b[7m\x1b[31m"},                              // a reset inside, or none
      {"\x1b[31m\x1b[m\x1b[32m", "\x1b[31m\x1b[32m"},                        // a reset alone
      {"\x1b[0m\x1b[4m", "\x1b[1m\x1b[4m"},
      {"\x1b[31;1m\x1b[32;1m\x1b[33;1m", "\x1b[31;1m\x1b[32;1m\x1b[34;1m"},  // longer than a word
  };
  const int w = 12, h = static_cast<int>(cases.size());
  auto view = [&](bool second) {
    std::string content;
    for (const auto& [a, b] : cases) content += (second ? b : a) + "xy\x1b[m z\n";
    return frame(content);
  };
  for (bool firstSecond : {false, true}) {
    Renderer r;
    r.Resize(w, h);
    e2e::VTScreen screen(w, h);
    for (bool second : {firstSecond, !firstSecond, firstSecond}) {
      screen.Write(r.Frame(view(second)));
      EXPECT_EQ(cells(screen), fullDrawCells(view(second), w, h)) << second;
    }
  }
  Renderer r;
  r.Resize(200, 2);
  e2e::VTScreen screen(200, 2);
  for (int f = 0; f < 8; ++f) {
    std::string line;
    for (int x = 0; x < 200; ++x)
      line += fmt::format("\x1b[38;2;{};{};{}m▒\x1b[m", (f * 200 + x) % 256, (f * 200 + x) / 256, f);
    screen.Write(r.Frame(frame(line + "\n" + line)));
    EXPECT_EQ(cells(screen), fullDrawCells(frame(line + "\n" + line), 200, 2)) << f;
  }
}

}  // namespace
}  // namespace nuvrel::term
