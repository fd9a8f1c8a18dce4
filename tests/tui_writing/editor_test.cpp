#include "tui/writing/editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "e2e/vtscreen.hpp"
#include "term/decoder.hpp"
#include "term/messages.hpp"
#include "term/utf8.hpp"
#include "term/width.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui {
namespace {

using testing::keystroke;

editor filled(edKind kind, std::string_view text, int cur, int max = 0) {
  editor e = newEditor(kind, max);
  e.setText(text);
  e.cur = std::min(cur, static_cast<int>(e.cl.size()));
  return e;
}

// The invariants every operation keeps.
void expectSound(const editor& e) {
  ASSERT_EQ(e.cl.size(), e.wd.size());
  for (size_t i = 0; i < e.cl.size(); ++i) {
    EXPECT_EQ(e.wd[i], e.cl[i] == "\n" ? 0 : term::ClusterWidth(e.cl[i])) << i;
  }
  EXPECT_GE(e.cur, 0);
  EXPECT_LE(e.cur, static_cast<int>(e.cl.size()));
}

TEST(ClustersOf, SplitsGraphemes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(clustersOf(""), V{});
  EXPECT_EQ(clustersOf("e\xcc\x81x"), (V{"e\xcc\x81", "x"}));
  EXPECT_EQ(clustersOf("a\nb"), (V{"a", "\n", "b"}));
  EXPECT_EQ(clustersOf("\xf0\x9f\x87\xab\xf0\x9f\x87\xb7!"), (V{"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", "!"}));
}

// Every case of the Unicode grapheme break test file (skipped where the file is not installed).
TEST(ClustersOf, FollowsTheUnicodeBreakTests) {
  std::ifstream in("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
  if (!in) GTEST_SKIP() << "GraphemeBreakTest.txt not installed";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream tokens(line);
    std::string tok, text;
    std::vector<std::string> want;
    bool surrogate = false;
    while (tokens >> tok) {
      if (tok == "\xc3\xb7") {  // a break
        want.emplace_back();
      } else if (tok != "\xc3\x97") {
        const auto cp = static_cast<char32_t>(std::stoul(tok, nullptr, 16));
        surrogate |= cp >= 0xD800 && cp <= 0xDFFF;
        std::string enc;
        term::AppendUTF8(enc, cp);
        want.back() += enc;
        text += enc;
      }
    }
    if (text.empty() || surrogate) continue;
    want.pop_back();  // the break after the last character
    EXPECT_EQ(clustersOf(text), want) << line;
    ++cases;
  }
  EXPECT_GT(cases, 500);
}

TEST(CapInput, BacksOffContinuationBytes) {
  const struct {
    std::string_view text;
    int cap;
    std::string_view want;
  } cases[] = {
      {"abc", 3, "abc"},   {"abc", 2, "ab"},          {"a\xc3\xa9", 2, "a"},
      {"\xe2\x82\xac", 2, ""}, {"\xe2\x82\xacx", 3, "\xe2\x82\xac"}, {"abc", 0, ""},
      {"abc", -1, ""},     {"\x80\x80\x80", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(capInput(c.text, c.cap), c.want) << c.text << " " << c.cap;
}

TEST(Vlines, SoftWraps) {
  using L = std::vector<vline>;
  const struct {
    std::string_view text;
    int w;
    L want;
  } cases[] = {
      {"", 8, {{0, 0, false}}},
      {"aaaa bbbb cccc", 8, {{0, 5, false}, {5, 10, false}, {10, 14, false}}},
      {"aaaa bbbb cccc", 10, {{0, 10, false}, {10, 14, false}}},
      {"abcdefghij", 4, {{0, 4, false}, {4, 8, false}, {8, 10, false}}},
      {"ab cdefgh", 4, {{0, 3, false}, {3, 7, false}, {7, 9, false}}},
      {"a\nb", 8, {{0, 1, true}, {2, 3, false}}},
      {"ab\n", 8, {{0, 2, true}, {3, 3, false}}},
      {"abcde", 0, {{0, 2, false}, {2, 4, false}, {4, 5, false}}},
      {"abcde", 1, {{0, 2, false}, {2, 4, false}, {4, 5, false}}},
      {"\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2", 4, {{0, 2, false}, {2, 3, false}}},
      {"a\xe6\xbc\xa2\xe5\xad\x97", 4, {{0, 2, false}, {2, 3, false}}},
      {"\xe6\xbc\xa2x", 2, {{0, 1, false}, {1, 2, false}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filled(edMulti, c.text, 0).vlines(c.w), c.want) << c.text << " at " << c.w;
  }
}

TEST(EditorKeys, MoveTheCursor) {
  const struct {
    std::string_view text;
    int w, cur;
    std::vector<std::string_view> keys;
    int want;
  } cases[] = {
      // a soft-wrapped line's end is its blank; index 5 belongs to the next line
      {"aaaa bbbb cccc", 8, 0, {"end"}, 4},
      {"aaaa bbbb cccc", 8, 6, {"home"}, 5},
      {"aaaa bbbb cccc", 8, 11, {"ctrl+e"}, 14},
      {"aaaa bbbb cccc", 8, 5, {"ctrl+a"}, 5},
      {"abc", 8, 0, {"left", "ctrl+b"}, 0},
      {"abc", 8, 3, {"right", "ctrl+f"}, 3},
      {"a\xcc\x81" "bc", 8, 0, {"right"}, 1},
      // up and down keep the column of the first move
      {"abcdef\nab\nabcdefgh", 20, 5, {"down"}, 9},
      {"abcdef\nab\nabcdefgh", 20, 5, {"down", "down"}, 15},
      {"abcdef\nab\nabcdefgh", 20, 5, {"down", "down", "up"}, 9},
      {"abcdef\nab\nabcdefgh", 20, 5, {"down", "down", "up", "ctrl+p"}, 5},
      {"abcdef\nab\nabcdefgh", 20, 12, {"up", "up", "down", "ctrl+n"}, 12},
      {"abcdef\nabcdef", 20, 3, {"up"}, 0},
      {"abcdef\nabcdef", 20, 9, {"down"}, 13},
      // a double-width cluster counts two cells
      {"\xe6\xbc\xa2\xe5\xad\x97" "ab\nabcd", 20, 1, {"down"}, 7},
      {"\xe6\xbc\xa2\xe5\xad\x97" "ab\nabcd", 20, 7, {"up"}, 1},
      {"abcd\n\xe6\xbc\xa2\xe5\xad\x97", 20, 3, {"down"}, 6},
      // soft-wrapped lines
      {"aaaa bbbb cccc", 8, 2, {"down", "down"}, 12},
      {"aaaa bbbb cccc", 8, 12, {"up"}, 7},
  };
  for (const auto& c : cases) {
    editor e = filled(edMulti, c.text, c.cur);
    for (auto k : c.keys) EXPECT_TRUE(e.key(keystroke(k), c.w)) << k;
    EXPECT_EQ(e.cur, c.want) << c.text << " from " << c.cur << " after " << c.keys.back();
    expectSound(e);
  }
}

TEST(EditorKeys, GoalColumnStaysAtTheEndsAndClearsOnOtherMoves) {
  editor e = filled(edMulti, "abcdef\nabcdef", 9);
  e.key(keystroke("up"), 20);
  EXPECT_EQ(e.want, 2);
  e.key(keystroke("up"), 20);
  EXPECT_EQ(e.cur, 0);
  EXPECT_EQ(e.want, 2);
  e.key(keystroke("down"), 20);
  e.key(keystroke("down"), 20);
  EXPECT_EQ(e.cur, 13);
  EXPECT_EQ(e.want, 2);
  e.key(keystroke("left"), 20);
  EXPECT_EQ(e.want, -1);
}

TEST(EditorKeys, EditText) {
  const struct {
    edKind kind;
    std::string_view text;
    int cur;
    std::string_view key;
    bool used;
    std::string_view want;
    int wantCur;
  } cases[] = {
      {edMulti, "ab", 1, "enter", true, "a\nb", 2},
      {edLine, "ab", 1, "enter", false, "ab", 1},
      {edHandle, "ab", 1, "enter", false, "ab", 1},
      {edMulti, "ab", 1, "space", true, "a b", 2},
      {edMulti, "ab", 1, "x", true, "axb", 2},
      {edMulti, "ab", 1, "alt+x", false, "ab", 1},
      {edMulti, "ab", 1, "ctrl+x", false, "ab", 1},
      {edMulti, "ab", 1, "tab", false, "ab", 1},
      {edHandle, "ab", 1, "@", true, "ab", 1},
      {edMulti, "abc", 2, "backspace", true, "ac", 1},
      {edMulti, "abc", 0, "backspace", true, "abc", 0},
      {edMulti, "abc", 1, "delete", true, "ac", 1},
      {edMulti, "abc", 3, "ctrl+d", true, "abc", 3},
      {edMulti, "a\xcc\x81" "b", 1, "ctrl+h", true, "b", 0},
      // ctrl+w: back over blanks, then the word, never across a newline
      {edMulti, "ab\n", 3, "ctrl+w", true, "ab\n", 3},
      {edMulti, "x\nfoo  ", 7, "ctrl+w", true, "x\n", 2},
      {edMulti, "one two  ", 9, "alt+backspace", true, "one ", 4},
      {edMulti, "one two", 5, "ctrl+w", true, "one wo", 4},
      {edMulti, "   ", 3, "ctrl+w", true, "", 0},
  };
  for (const auto& c : cases) {
    editor e = filled(c.kind, c.text, c.cur);
    EXPECT_EQ(e.key(keystroke(c.key), 20), c.used) << c.text << " " << c.key;
    EXPECT_EQ(e.text(), c.want) << c.text << " " << c.key;
    EXPECT_EQ(e.cur, c.wantCur) << c.text << " " << c.key;
    expectSound(e);
  }
}

// What the terminal sends in one write reaches the editor as the decoder delivers it, and comes
// out as the same text pasted would: joiners and tag sequences see what follows them.
TEST(EditorKeys, TypedBurstIsCleanedLikeAPaste) {
  const std::string_view bursts[] = {
      "\U0001F469\u200D\U0001F469\u200D\U0001F467",                       // family
      "\u0915\u094D\u200D\u0937",                                          // Devanagari conjunct
      "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",  // England's flag
      "hi \U0001F44B\U0001F3FD\u2764\uFE0F!",
  };
  for (std::string_view burst : bursts) {
    std::vector<term::Msg> msgs;
    term::Decoder d;
    d.Feed(burst, msgs);
    d.Flush(msgs);
    editor typed = newEditor(edMulti, 0), pasted = newEditor(edMulti, 0);
    for (const auto& m : msgs) typed.key(*m.as<term::KeyPressMsg>(), 20);
    pasted.insert(burst);
    EXPECT_EQ(typed.text(), burst);
    EXPECT_EQ(typed.text(), pasted.text());
    EXPECT_EQ(typed.cl, pasted.cl);
  }
}

// An edit cleans and splits only around itself where it can; the text, its clusters and the cursor
// must come out as cleaning and splitting the whole text again gives them.
TEST(Replace, AnEditGivesWhatTheWholeTextCleanedGives) {
  const struct {
    std::string_view name;
    edKind kind;
    std::string_view text;
    int from, to;
    std::string_view with;
    int cur;  // where the cursor lands
  } cases[] = {
      {"letter between letters", edMulti, "abc def", 3, 3, "x", 4},
      {"accent between letters", edMulti, "abc def", 3, 3, "\u00e9", 4},
      {"wide emoji between letters", edMulti, "ab", 1, 1, "\U0001F44D", 2},
      {"mark joins the letter before", edMulti, "abe", 3, 3, "\u0301", 3},
      {"letter after an emoji", edMulti, "\u2764\uFE0F", 1, 1, "x", 2},
      {"selector joins the heart", edMulti, "\u2764 x", 1, 1, "\uFE0F", 1},
      {"joiner between letters", edMulti, "ab", 1, 1, "\u200d", 1},
      {"escape in a paste", edMulti, "ab", 1, 1, "\x1b[31mred\x1b[m", 4},
      {"newline in a line", edLine, "ab", 1, 1, "x\ny", 4},
      {"newline in a body", edMulti, "ab", 1, 1, "\n", 2},
      {"letter after a joined emoji", edMulti, "\U0001F468\u200d\U0001F469abc", 2, 3, "", 2},
      {"letter before a joined emoji", edMulti, "a\U0001F468\u200d\U0001F469", 0, 1, "", 0},
      {"accent removed", edMulti, "a\u00e9b", 1, 2, "", 1},
      {"marked letter removed", edMulti, "ae\u0301b", 1, 2, "", 1},
      {"space before a mark", edMulti, "a\u0301b", 1, 1, " ", 2},
      {"handle", edHandle, "ann", 1, 1, "B-!", 3},
      {"letter between accents", edMulti, "\u00e9\u00e9", 1, 1, "x", 2},
      {"letter between ideographs", edMulti, "\u65e5\u672c", 1, 1, "x", 2},
      {"ideograph removed between ideographs", edMulti, "\u65e5\u672c\u8a9e", 1, 2, "", 1},
      {"mark joins the accent before", edMulti, "\u00e9b", 1, 1, "\u0301", 1},
      {"trailing jamo joins the syllable before", edMulti, "\uac00b", 1, 1, "\u11a8", 1},
      {"flags brought together", edMulti, "\U0001F1EBa\U0001F1F7", 1, 2, "", 1},
      {"jamo brought together", edMulti, "\u1100a\u1161", 1, 2, "", 1},
      {"flag letter between flag letters", edMulti, "\U0001F1EB \U0001F1F7", 1, 2, "\U0001F1EB", 1},
      {"accent between wide letters", edMulti, "\u6f22\u5b57", 1, 1, "\u00e9", 2},
      {"wide letter removed between accents", edMulti, "\u00e9\u6f22\u00e9", 1, 2, "", 1},
      {"regional indicator after one", edMulti, "\U0001F1E6", 1, 1, "\U0001F1E7", 1},
  };
  for (const auto& c : cases) {
    editor e = filled(c.kind, c.text, 0);
    ASSERT_EQ(e.text(), c.text) << c.name;
    const std::string all = std::string(e.cl.span(0, size_t(c.from))) + std::string(c.with) +
                            std::string(e.cl.span(size_t(c.to), e.cl.size()));
    editor whole = newEditor(c.kind, 0);
    whole.setText(all);
    e.replace(c.from, c.to, c.with);
    EXPECT_EQ(e.text(), whole.text()) << c.name;
    EXPECT_TRUE(e.cl == whole.cl) << c.name;
    EXPECT_EQ(e.cur, c.cur) << c.name;
    expectSound(e);
  }
}

// Edits among marks, joiners, selectors, flags, jamo, keycaps and the breaks a paste may carry, in a
// body of many lines and in a line: an edit cleaned with the stretch about it gives what cleaning the
// whole text gives.
TEST(Replace, AnEditCleanedWithItsStretchGivesWhatTheWholeTextCleanedGives) {
  const std::string_view pieces[] = {"a",      " ",      "\n",          "\n",          "\u0301",     "\u200d",
                                     "\u200c", "\ufe0f", "\U0001F468",  "\U0001F1EB",  "\u1100",     "\u1161",
                                     "\r",     "\u0085", "\u2028",      "\t",          "\u202e",     "\u0627",
                                     "\u6f22", "x\r",    "\U0001F3F4",  "\U000E0067",  "\U000E007F", "\u1820",
                                     "b",       "#",       "1",            "  ",           "\u3000"};
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const edKind kind = seed % 2 ? edMulti : edLine;
    std::mt19937 rng(seed);
    auto some = [&](int most) {
      std::string out;
      for (int k = static_cast<int>(rng() % unsigned(most)); k >= 0; --k) out += pieces[rng() % std::size(pieces)];
      return out;
    };
    editor e = newEditor(kind, 0);
    e.setText(some(60));
    for (int i = 0; i < 200; ++i) {
      const int n = static_cast<int>(e.cl.size());
      const int from = static_cast<int>(rng() % unsigned(n + 1));
      const int to = std::min(n, from + static_cast<int>(rng() % 3));
      const std::string with = rng() % 3 ? some(3) : "";
      const std::string prefix = e.cl.span(0, size_t(from));
      editor whole = newEditor(kind, 0), upTo = newEditor(kind, 0);
      whole.setText(prefix + with + e.cl.span(size_t(to), e.cl.size()));
      upTo.setText(prefix + with);
      e.replace(from, to, with);
      ASSERT_EQ(e.text(), whole.text()) << "seed " << seed << " step " << i;
      ASSERT_TRUE(e.cl == whole.cl) << "seed " << seed << " step " << i;
      ASSERT_EQ(e.cur, static_cast<int>(std::min(upTo.cl.size(), whole.cl.size()))) << "seed " << seed << " step " << i;
      expectSound(e);
    }
  }
}

TEST(Insert, PreparesAndCleansForTheKind) {
  const struct {
    edKind kind;
    std::string_view paste;
    std::string_view want;
  } cases[] = {
      {edMulti, "a\tb", "a    b"},
      {edMulti, "a\r\nb", "a\nb"},
      {edMulti, "  a  ", "  a  "},
      {edMulti, "\x1b[31mred\x1b[m", "red"},
      {edLine, "a\nb\tc", "a b c"},
      {edLine, " a ", " a "},
      {edHandle, "@ann-B_c! x.9", "ann-B_cx9"},
  };
  for (const auto& c : cases) {
    editor e = newEditor(c.kind, 0);
    e.insert(c.paste);
    EXPECT_EQ(e.text(), c.want) << c.paste;
    EXPECT_EQ(e.cur, static_cast<int>(e.cl.size())) << c.paste;
    expectSound(e);
  }
}

// A paste is stripped of escape sequences and control bytes on its own: one left unfinished at its
// end must not take the text after the cursor with it.
TEST(Insert, AnUnfinishedEscapeInAPasteKeepsTheTextAfterIt) {
  const struct {
    std::string_view paste, want;
  } cases[] = {
      {"\x1b]52;c;", "hello world"},
      {"\x1b[", "hello world"},
      {"\x1bP", "hello world"},
      {"\xc2\x9d", "hello world"},
      {"x\x1b", "hellox world"},
      {"\x1b[31mred\x1b[m", "hellored world"},
      {"a\x01"
       "b\x7f\xff",
       "helloab\ufffd world"},
  };
  for (const auto& c : cases) {
    for (const edKind kind : {edMulti, edLine}) {
      editor e = filled(kind, "hello world", 5);
      e.insert(c.paste);
      EXPECT_EQ(e.text(), c.want) << c.paste;
      expectSound(e);
    }
  }
}

TEST(EditorLimits, InsertionsFitOrChangeNothing) {
  const struct {
    std::string_view text;
    int cur, max;
    std::string_view paste;
    std::string_view want;
    int wantCur;
  } cases[] = {
      {"abc", 3, 3, "d", "abc", 3},
      {"ab", 2, 5, "cdefgh", "abcde", 5},
      {"ab", 1, 5, "XYZW", "aXYZb", 4},
      {"ab", 2, 4, "\xc3\xa9\xe2\x82\xac", "ab\xc3\xa9", 3},
      {"ab", 2, 4, "\xe2\x82\xac", "ab", 2},
      // cleaned with its line alone, the limit still counting the lines around it
      {"ab\ncd\nef", 4, 11, "\u0301xyz", "ab\nc\u0301xd\nef", 5},
  };
  for (const auto& c : cases) {
    editor e = filled(edMulti, c.text, c.cur, c.max);
    e.insert(c.paste);
    EXPECT_EQ(e.text(), c.want) << c.paste;
    EXPECT_EQ(e.cur, c.wantCur) << c.paste;
  }
  editor full = filled(edLine, "abc", 3, 3);
  EXPECT_TRUE(full.key(keystroke("d"), 20));
  EXPECT_EQ(full.text(), "abc");
}

TEST(EditorLimits, TextOverItsLimitCanBeShortened) {
  editor e = newEditor(edMulti, 3);
  e.setText("abcdef");
  EXPECT_EQ(e.text(), "abcdef");
  e.key(keystroke("backspace"), 20);
  EXPECT_EQ(e.text(), "abcde");
  e.key(keystroke("x"), 20);
  EXPECT_EQ(e.text(), "abcde");
  e.cur = 0;
  e.key(keystroke("delete"), 20);
  EXPECT_EQ(e.text(), "bcde");

  // Over its limit, a deletion between wider neighbours gives what cleaning the whole text gives.
  editor wide = filled(edMulti, "\u00e9\u6f22\u5b57\u00e9", 2, 3);
  wide.key(keystroke("backspace"), 20);
  EXPECT_EQ(wide.text(), "\u00e9\u5b57\u00e9");
  EXPECT_EQ(wide.cur, 1);
  editor whole = filled(edMulti, "\u00e9\u5b57\u00e9", 1, 3);
  EXPECT_TRUE(wide.cl == whole.cl);
  expectSound(wide);

  editor cut = newEditor(edMulti, 3);
  cut.setText(std::string(100, 'a'));
  EXPECT_EQ(cut.bytes(), 67);
}

TEST(EditorLimits, UnlimitedEditorsKeepAtMostOneMebibyte) {
  const std::string huge((1 << 20) + 10, 'a');
  editor multi = newEditor(edMulti, 0);
  multi.setText(huge);
  EXPECT_EQ(multi.bytes(), (1 << 20) - 1);
  editor handle = newEditor(edHandle, 0);
  handle.insert(huge);
  EXPECT_EQ(handle.bytes(), 1 << 20);
}

TEST(Editor, ReadsItsText) {
  editor e = newEditor(edMulti, 0);
  EXPECT_TRUE(e.empty());
  EXPECT_TRUE(e.blank());
  e.setText(" \n ");
  EXPECT_FALSE(e.empty());
  EXPECT_TRUE(e.blank());
  e.setText("h\xc3\xa9");
  EXPECT_EQ(e.bytes(), 3);
  EXPECT_EQ(e.cl.size(), 2u);
  EXPECT_EQ(e.height(5), 1);
  e.setText("abcdefgh");
  EXPECT_EQ(e.height(5), 2);
}

TEST(View, DrawsExactRowsWithTheCursor) {
  const editorLook plain;
  editor e = newEditor(edMulti, 0);
  EXPECT_EQ(tuikit::Bytes(e.view(5, 2, true, plain)), (std::vector<std::string>{"_    ", "     "}));
  EXPECT_EQ(tuikit::Bytes(e.view(5, 2, false, plain)), (std::vector<std::string>{"     ", "     "}));
  EXPECT_TRUE(e.view(5, 0, true, plain).empty());

  editorLook marked;
  marked.Selected.Reverse();
  e.setText("abc");
  e.cur = 1;
  const auto rows = e.view(6, 1, true, marked);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].bytes(), "a" + marked.Selected.Render("b") + "c   ");
  EXPECT_EQ(rows[0].cells(), 6);
}

TEST(View, ScrollsToTheCursor) {
  const editorLook plain;
  editor e = filled(edMulti, "1\n2\n3\n4\n5", 8);
  EXPECT_EQ(tuikit::Bytes(e.view(3, 2, false, plain)), (std::vector<std::string>{"4  ", "5  "}));
  EXPECT_EQ(*e.top, 3);
  e.cur = 0;
  EXPECT_EQ(tuikit::Bytes(e.view(3, 2, false, plain)), (std::vector<std::string>{"1  ", "2  "}));
  e.top.edit() = 9;
  e.cur = 4;
  e.view(3, 2, false, plain);
  EXPECT_EQ(*e.top, 2);
}

// The mark says where the lines the rows leave out lie, for the rows the view draws next, and
// agrees with the drawing that follows it.
TEST(View, TheMoreMarkSaysWhereHiddenLinesLie) {
  const editorLook plain;
  struct tc {
    const char* text;
    int cur, h;
    std::string mark;
  };
  const tc cases[] = {
      {"1\n2\n3\n4\n5", 8, 2, "↑ more"},   // at the end
      {"1\n2\n3\n4\n5", 0, 2, "↓ more"},   // at the start
      {"1\n2\n3\n4\n5", 4, 2, "↑↓ more"},  // in the middle
      {"1\n2\n3\n4\n5", 4, 5, ""},         // every line shows
      {"1\n2\n3\n4\n5", 4, 9, ""},         // rows to spare
      {"", 0, 1, ""},                      // nothing written
      {"abcdefgh", 8, 1, "↑ more"},        // soft-wrapped at the width
      {"1\n2\n3", 2, 0, ""},               // no rows at all
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.cur) + " in " + std::to_string(c.h));
    editor e = filled(edMulti, c.text, c.cur);
    EXPECT_EQ(e.more(4, c.h), c.mark);
    const int top = e.viewTop(4, c.h);
    e.view(4, c.h, false, plain);
    if (c.h > 0) {
      EXPECT_EQ(*e.top, top) << "the view starts where the mark said";
    }
    EXPECT_EQ(e.more(4, c.h), c.mark) << "the same once drawn";
  }
}

TEST(View, EveryRowIsExactlyTheWidth) {
  editorLook look;
  look.Selected.Reverse();
  look.Accent.Bold();
  for (std::string_view text : {"aaaa bbbb cccc dddd", "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2",
                                "e\xcc\x81\xcc\x82 a\xcc\x81 \xe6\xbc\xa2x\ny"}) {
    for (int w = 1; w <= 9; ++w) {
      for (int cur = 0; cur <= 6; ++cur) {
        editor e = filled(edMulti, text, cur);
        for (const auto& row : e.view(w, 4, true, look)) {
          EXPECT_EQ(term::Width(row.bytes()), w) << text << " w " << w;
          EXPECT_EQ(row.cells(), w) << text << " w " << w;
          // As a terminal draws it: a marker written after the row lands in column w.
          e2e::VTScreen screen(w + 2, 1);
          screen.Write(row.bytes() + "|");
          EXPECT_EQ(screen.At(w, 0).text, "|") << text << " w " << w << " cur " << cur;
        }
      }
    }
  }
}

// The soft wrap as its rule states it, walked over the whole text in one pass: what every layout
// the editor keeps must give.
std::vector<vline> wrapWhole(std::string_view text, int w) {
  w = std::max(w, 2);
  const std::vector<std::string> cl = clustersOf(text);
  std::vector<int> wd;
  for (const auto& c : cl) wd.push_back(c == "\n" ? 0 : term::ClusterWidth(c));
  std::vector<vline> out;
  const int n = static_cast<int>(cl.size());
  int start = 0, width = 0, brk = -1, i = 0;
  while (i < n) {
    if (cl[size_t(i)] == "\n") {
      out.push_back({start, i, true});
      start = i + 1, width = 0, brk = -1;
      ++i;
    } else if (width + wd[size_t(i)] <= w || i == start) {
      width += wd[size_t(i)];
      if (cl[size_t(i)] == " ") brk = i + 1;
      ++i;
    } else {
      const int cut = brk >= 0 ? brk : i;
      out.push_back({start, cut, false});
      start = cut, width = 0, brk = -1;
      for (int j = cut; j < i; ++j) {
        width += wd[size_t(j)];
        if (cl[size_t(j)] == " ") brk = j + 1;
      }
    }
  }
  out.push_back({start, n, false});
  return out;
}

// Texts that wrap in every way: mixed scripts, wide and joined clusters, words longer than the
// width, empty lines, a newline at the end.
const std::string layoutTexts[] = {
    "",
    "ab\n",
    "\n\n\n",
    "Words d\u00e9j\u00e0 vu, \u6f22\u5b57 and \u0627\u0644\u0639\u0631\u0628\u064a\u0629 text\nsecond "
    "line here\n\nlast one\n",
    "\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57 \u6f22\u5b57\u6f22 x\u6f22\u5b57",
    "family \U0001F469\u200D\U0001F469\u200D\U0001F467 flag \U0001F1EB\U0001F1F7 heart \u2764\uFE0F wave "
    "\U0001F44B\U0001F3FD e\u0301\u0302 \u0915\u094D\u0937 end",
    std::string(150, 'a') + " " + std::string(90, 'b') + "\n" + std::string(70, 'c'),
    "one two  three   four five six seven eight nine ten eleven twelve\nthirteen fourteen\n\n  fifteen "
    "sixteen seventeen eighteen nineteen twenty",
    // at wrap width 5 the wide cluster overflows the first line and the second, and starts the
    // third: taking it away joins all three
    " bbbb\u6f22",
};

TEST(Vlines, EveryTextAtEveryWidthIsTheWrapOfTheWholeText) {
  for (const std::string& text : layoutTexts) {
    for (int w = 0; w <= 24; ++w) {
      const editor e = filled(edMulti, text, 0);
      ASSERT_EQ(e.text(), text);
      EXPECT_EQ(e.vlines(w), wrapWhole(text, w)) << text << " at " << w;
      EXPECT_EQ(e.height(w + 1), static_cast<int>(wrapWhole(text, w).size())) << text << " at " << w;
    }
  }
}

// One step of the member's: a key by its name, or a paste.
void step(editor& e, std::string_view op, int w) {
  static const std::vector<std::string_view> named = {"up", "down", "home", "end", "left", "right", "enter",
                                                      "backspace", "delete", "ctrl+w", "space"};
  if (std::find(named.begin(), named.end(), op) != named.end()) {
    e.key(keystroke(op), w - 1);
  } else {
    e.insert(op);
  }
}

// What a full layout draws: an editor laid out afresh from the same text, cursor, goal column and
// scroll.
editor laidAfresh(const editor& e) {
  editor fresh = newEditor(e.kind, e.max);
  fresh.setText(e.text());
  fresh.cur = e.cur;
  fresh.want = e.want;
  fresh.top.edit() = *e.top;
  return fresh;
}

// The editor keeps its lines from draw to draw and lays out again only what an edit touched; after
// every key its rows, scroll, cursor and height must be those of a full layout.
TEST(View, KeptLinesDrawWhatAFullLayoutDraws) {
  using Ops = std::vector<std::string_view>;
  const Ops runs[] = {
      {"x", "y", "space", "z", "backspace", "backspace", "backspace", "backspace"},
      {"enter", "q", "backspace", "backspace", "delete", "delete", "enter", "enter"},
      {"one two three four five six seven\n\nnew para", "ctrl+w", "ctrl+w", "space", "delete", "backspace"},
      {"up", "up", "x", "down", "down", "end", "y", "home", "z", "right", "left", "down", "backspace"},
      {"ctrl+w", "ctrl+w", "ctrl+w", "backspace", "backspace", "backspace", "backspace", "backspace"},
      {"\u6f22\u5b57\u6f22\u5b57 \U0001F469\u200D\U0001F469\u200D\U0001F467", "enter", "\u00e9", "backspace"},
      {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "space", "a", "up", "backspace", "down", "down", "delete"},
      {"backspace", "\u6f22", "left", "backspace", "x"},
  };
  editorLook look;
  look.Selected.Reverse();
  look.Accent.Bold();
  for (const std::string& text : layoutTexts) {
    for (int w : {3, 6, 11, 20, 80}) {
      for (int at : {0, 1, 2}) {  // the cursor at the start, in the middle, at the end
        for (const Ops& ops : runs) {
          editor e = filled(edMulti, text, 0);
          e.cur = static_cast<int>(e.cl.size()) * at / 2;
          e.view(w, 4, true, look);
          for (std::string_view op : ops) {
            editor full = laidAfresh(e);
            step(e, op, w);
            step(full, op, w);
            const std::string where = text + " w " + std::to_string(w) + " after " + std::string(op);
            ASSERT_EQ(e.text(), full.text()) << where;
            ASSERT_EQ(e.cur, full.cur) << where;
            EXPECT_EQ(e.want, full.want) << where;
            EXPECT_EQ(e.view(w, 4, true, look), full.view(w, 4, true, look)) << where;
            EXPECT_EQ(*e.top, *full.top) << where;
            EXPECT_EQ(e.height(w), full.height(w)) << where;
            expectSound(e);
          }
          EXPECT_EQ(e.vlines(w - 1), wrapWhole(e.text(), w - 1)) << text << " w " << w;
        }
      }
    }
  }
}

// Edits anywhere, the cursor jumping between them and the width changing now and then: the kept
// lines stay those of the whole text.
TEST(View, KeptLinesFollowEditsAnywhere) {
  const std::string_view pastes[] = {"a",  " ",  "\n", "\u6f22", "\u00e9", "word ", "\U0001F44B\U0001F3FD",
                                     "xxxxxxxxxxxxxxxxxxxxxxxxx", "two\nlines"};
  const std::string_view keys[] = {"backspace", "delete", "ctrl+w", "enter", "up", "down", "end", "home"};
  const editorLook look;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    editor e = filled(edMulti, layoutTexts[3] + layoutTexts[6] + layoutTexts[7], 0);
    int w = 9;
    for (int i = 0; i < 300; ++i) {
      if (rng() % 40 == 0) w = 3 + static_cast<int>(rng() % 30);
      if (rng() % 4 == 0) e.cur = static_cast<int>(rng() % (e.cl.size() + 1));
      const std::string_view op = rng() % 2 ? pastes[rng() % std::size(pastes)] : keys[rng() % std::size(keys)];
      step(e, op, w);
      e.view(w, 5, true, look);
      EXPECT_EQ(e.vlines(w - 1), wrapWhole(e.text(), w - 1)) << "seed " << seed << " step " << i;
      editor full = laidAfresh(e);
      ASSERT_EQ(e.view(w, 5, true, look), full.view(w, 5, true, look)) << "seed " << seed << " step " << i;
      ASSERT_EQ(e.height(w), full.height(w)) << "seed " << seed << " step " << i;
    }
  }
}

// Typing near the cap of an editor without a limit comes out as cleaning the whole text gives: the
// sanitiser's cap counts the two bars around the text, and a blank at its very end is trimmed.
TEST(EditorLimits, TypingNearTheMebibyteCapIsCleanedAsAWhole) {
  const struct {
    std::string_view name;
    std::string text;
  } cases[] = {
      {"one byte below the cap", std::string((1 << 20) - 2, 'a')},
      {"at the cap", std::string((1 << 20) - 1, 'a')},
      {"a blank at the end, one byte below", std::string((1 << 20) - 3, 'a') + " "},
  };
  for (const auto& c : cases) {
    editor e = filled(edMulti, c.text, 10);
    e.view(80, 20, true, editorLook{});
    e.key(keystroke("x"), 79);
    editor whole = newEditor(edMulti, 0);
    whole.setText(c.text.substr(0, 10) + "x" + c.text.substr(10));
    EXPECT_EQ(e.bytes(), whole.bytes()) << c.name;
    EXPECT_TRUE(e.text() == whole.text()) << c.name;
    EXPECT_EQ(e.height(80), whole.height(80)) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui
