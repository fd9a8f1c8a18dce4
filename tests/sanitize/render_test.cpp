/*
 * Runs text full of escape sequences, invisible characters, joiners, marks and broken UTF-8
 * through Render and Line, and compares the result with an exact string. Most inputs are table
 * rows, which one parameterised body cleans under DefaultLimits; tests that change a limit or call
 * Render more than once per input stand on their own. The string constants and the two small
 * builders spell out characters that could not be seen in the source. The last test cleans one
 * text on eight threads and compares the results once they have been joined.
 */
#include "sanitize/sanitize.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace nuvrel::sanitize {
namespace {

// One table row: cleaning in as a field of this kind must give want. The same input can have
// different results per kind, so kind is part of the row and not of the suite.
struct Case {
  const char* name;
  Field kind;
  std::string in;
  std::string want;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RenderCases : public ::testing::TestWithParam<Case> {};

TEST_P(RenderCases, Cleans) {
  const Case& c = GetParam();
  EXPECT_EQ(Render(c.in, c.kind, DefaultLimits()), c.want);
}

// These are std::string and not bare literals so that rows can join them with +.
const std::string ZWJ = "\u200D", ZWNJ = "\u200C";
const std::string acute = "\u0301";
const std::string man = "\U0001F468", woman = "\U0001F469", girl = "\U0001F467";
const std::string watch = "\u231A";
const std::string blackFlag = "\U0001F3F4";

// Spells ASCII letters as the tag characters that lie 0xE0000 above them, in UTF-8. For 'g' (0x67)
// the code point is 0xE0067 and the bytes are F3 A0 81 A7. Letters must be ASCII: a negative char
// would wrap in the cast and give some other code point.
std::string tags(std::string_view letters) {
  std::string out;
  for (char c : letters) {
    const char32_t cp = 0xE0000 + static_cast<char32_t>(c);
    // The four-byte form fits every result here, because all of them lie above 0xFFFF.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
// Ends a tag sequence. The tags helper does not add it, so a row can also build a sequence that is
// left open.
const std::string cancelTag = "\U000E007F";

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A literal is split where a hex digit follows a \x escape, since \x takes in every hex digit
// after it: "\x1b7b" would be one character. In the row with the exposed escape, cutting out just
// the inner ESC[31m would join the rest into ESC[m, a new sequence. The second ESC must instead
// end the first sequence, which leaves the last m as plain text. An OSC without an end takes
// everything after it along.
INSTANTIATE_TEST_SUITE_P(
    Escapes, RenderCases,
    ::testing::Values(Case{"colour sequence", Field::title, "a\x1b[1;31mb", "ab"},
                      Case{"hyperlink", Field::title, "\x1b]8;;http://x.example/\x07text\x1b]8;;\x07", "text"},
                      Case{"hyperlink with ST", Field::body, "\x1b]8;;http://x\x1b\\text\x1b]8;;\x1b\\", "text"},
                      Case{"unterminated OSC", Field::title, "keep\x1b]0;title and the rest", "keep"},
                      Case{"OSC ended by another escape", Field::title, "a\x1b]0;x\x1b[31mb", "ab"},
                      Case{"C1 CSI in UTF-8", Field::title, "a\u009B31mb", "ab"},
                      Case{"C1 OSC ended by C1 ST", Field::title, "a\u009D0;t\u009Cb", "ab"},
                      Case{"string ended by CAN", Field::title, "a\x1bPxx\x18yz", "ayz"},
                      Case{"lone ESC at the end", Field::title, "ab\x1b", "ab"},
                      Case{"ESC before a non-ASCII byte", Field::title, "a\x1b\u00e9", "a\u00e9"},
                      Case{"single shift", Field::title, "a\x1bNxb", "ab"},
                      Case{"intermediate bytes", Field::title, "a\x1b(Bb", "ab"},
                      Case{"two-byte escape", Field::title,
                           "a\x1b"
                           "7b",
                           "ab"},
                      Case{"escape exposed by a stripped one", Field::title, "a\x1b[\x1b[31mm", "am"},
                      Case{"controls dropped", Field::title,
                           "a\x01\x7f"
                           "b\u0085",
                           "ab"}));

// Dropped characters leave no gap: a, U+200B, b becomes "ab". Being a format character is not
// enough to be dropped, as U+0600 is one and stays. U+FFFD has to stay because Render writes it
// for invalid bytes, and a second pass would otherwise change the text.
INSTANTIATE_TEST_SUITE_P(Invisible, RenderCases,
                         ::testing::Values(Case{"right-to-left override", Field::tag, "a\u202Eb", "ab"},
                                           Case{"zero width space", Field::blurb, "a\u200Bb", "ab"},
                                           Case{"byte order mark", Field::body, "\uFEFFab", "ab"},
                                           Case{"isolates and marks", Field::title, "\u2066a\u2069\u200E\u061C", "a"},
                                           Case{"visible format stays", Field::title,
                                                "\u0600"
                                                "1",
                                                "\u0600"
                                                "1"},
                                           Case{"hangul filler", Field::title, "a\u3164b", "ab"},
                                           Case{"unassigned", Field::title, "a\U000E0080\u0378b", "ab"},
                                           Case{"private use and U+FFFD stay", Field::title, "\uE000\uFFFD",
                                                "\uE000\uFFFD"},
                                           Case{"variation selector 1", Field::title, "a\uFE00", "a"}));

// Whether a joiner stays depends on both neighbours and on the field. Between letters it needs the
// same joining script on each side, and the virama U+094D in between does not hide the letter
// before it. A line break counts as a start, so no letter from the line above can vouch for a
// joiner. A tag loses the joiner between letters but keeps the one between pictographs.
INSTANTIATE_TEST_SUITE_P(
    Joiners, RenderCases,
    ::testing::Values(
        Case{"between Latin letters", Field::title, "a" + ZWJ + "b", "ab"},
        Case{"Devanagari conjunct", Field::body, "\u0915\u094D" + ZWJ + "\u0937", "\u0915\u094D" + ZWJ + "\u0937"},
        Case{"two in a row leave one", Field::body, "\u0915\u094D" + ZWJ + ZWJ + "\u0937",
             "\u0915\u094D" + ZWJ + "\u0937"},
        Case{"non-joiner in Arabic", Field::title, "\u0644" + ZWNJ + "\u0627", "\u0644" + ZWNJ + "\u0627"},
        Case{"scripts differ", Field::title, "\u0915" + ZWJ + "\u0644", "\u0915\u0644"},
        Case{"not in a tag", Field::tag, "\u0915\u094D" + ZWJ + "\u0937", "\u0915\u094D\u0937"},
        Case{"at the start", Field::body, ZWJ + "\u0915", "\u0915"},
        Case{"at a line start", Field::body, "\u0915\n" + ZWJ + "\u0915", "\u0915\n\u0915"},
        Case{"family in a body", Field::body, man + ZWJ + woman + ZWJ + girl, man + ZWJ + woman + ZWJ + girl},
        Case{"family in a tag", Field::tag, man + ZWJ + woman + ZWJ + girl, man + ZWJ + woman + ZWJ + girl},
        Case{"emoji joiner before a letter", Field::tag, man + ZWJ + "a", man + "a"}));

// A mark needs a base on its own line that survives trimming, so an accent on leading white space
// goes with the space. The long run is 90 times three bytes, 270 in all, and the x behind it must
// still come out. A selector is judged by what it follows: U+FE0F stays after the digit of a
// keycap and goes after the letter a. Tag letters stay for gbeng, while usca leaves the bare flag.
INSTANTIATE_TEST_SUITE_P(
    MarksAndSelectors, RenderCases,
    ::testing::Values(Case{"six accents keep four", Field::title, "e" + repeat(acute, 6), "e" + repeat(acute, 4)},
                      Case{"mark at the start", Field::title, acute + "e", "e"},
                      Case{"mark at a body line start", Field::body, "a\n" + acute + "b", "a\nb"},
                      Case{"mark on leading white space", Field::title, " " + acute + "e", "e"},
                      Case{"long run of spaces and marks", Field::blurb, repeat(" " + acute, 90) + "x", "x"},
                      Case{"keycap", Field::title, "1\uFE0F\u20E3", "1\uFE0F\u20E3"},
                      Case{"emoji selector after a letter", Field::title, "a\uFE0F", "a"},
                      Case{"text selector after a pictograph", Field::title, watch + "\uFE0E", watch + "\uFE0E"},
                      Case{"second selector", Field::title, watch + "\uFE0F\uFE0F", watch + "\uFE0F"},
                      Case{"Mongolian selector after a letter", Field::title, "\u1820\u180B", "\u1820\u180B"},
                      Case{"Mongolian selector after Latin", Field::title, "a\u180B", "a"},
                      Case{"skin tone", Field::title, "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD"},
                      Case{"England flag", Field::title, blackFlag + tags("gbeng") + cancelTag,
                           blackFlag + tags("gbeng") + cancelTag},
                      Case{"other tag letters", Field::title, blackFlag + tags("usca") + cancelTag, blackFlag},
                      Case{"stray tags", Field::title, "a" + tags("x"), "a"}));

// In a title or blurb a run of breaks, with the spaces around it, becomes one space. In a body CR
// LF, CR and U+2028 each become one "\n", while U+0085 is dropped as a control, so d and e close
// up. A body keeps its leading blank line and indent, since these carry layout, and loses only
// white space at the end.
INSTANTIATE_TEST_SUITE_P(LineBreaks, RenderCases,
                         ::testing::Values(Case{"title of two lines", Field::title, "one\n\ntwo", "one two"},
                                           Case{"space before the break", Field::title, "one \r\ntwo", "one two"},
                                           Case{"space after the break", Field::blurb, "one\n two", "one two"},
                                           Case{"spaces on both sides", Field::title, "one \n two", "one two"},
                                           Case{"tab in a title", Field::title, "a\tb", "a b"},
                                           Case{"body breaks", Field::body, "a\r\nb\rc\u2028d\u0085e", "a\nb\nc\nde"},
                                           Case{"body trimmed at the end only", Field::body, "\n  a \t\n \n", "\n  a"},
                                           Case{"tag drops breaks", Field::tag, "a\nb\tc", "abc"},
                                           Case{"title trimmed", Field::title, "\u3000 a \u00A0", "a"}));

// A handle is treated byte by byte: each byte outside its alphabet becomes one '?', so the two
// bytes of U+00F6 give two. Escape sequences are not parsed here, which is why ESC and [ are
// replaced and "31m" stays.
TEST(Render, Handle) {
  const Limits lim = DefaultLimits();
  EXPECT_EQ(Render("ann smith", Field::handle, lim), "ann?smith");
  EXPECT_EQ(Render("j\u00f6rg", Field::handle, lim), "j??rg");
  EXPECT_EQ(Render("\x1b[31mx", Field::handle, lim), "??31mx");
  EXPECT_EQ(Render(std::string(30, 'a'), Field::handle, lim), std::string(20, 'a'));
}

TEST(Render, CutsAtCharacterBoundary) {
  const Limits lim = DefaultLimits();
  // Byte 200 (index 199) is the first byte of a two-byte character.
  const std::string title = std::string(199, 'a') + "\u00e9";
  // Guards the premise: if the accented letter were not two bytes, the cut at 200 would not fall
  // inside it.
  ASSERT_EQ(title.size(), 201u);
  EXPECT_EQ(Render(title, Field::title, lim), std::string(199, 'a'));
  Limits neg = lim;
  // A negative cap acts like zero and gives an empty text.
  neg.TitleMax = -5;
  EXPECT_EQ(Render("abc", Field::title, neg), "");
  // A text under its cap comes back whole.
  const std::string body(20000, 'x');
  EXPECT_EQ(Render(body, Field::body, lim), body);
}

// A line printed outside the interface: what is left after cleaning is what the cap counts, and a
// text that is cut says so.
TEST(Line, CutsWhatIsLeftAfterCleaningAndSaysSo) {
  // Sixty sequences of five bytes make 300 bytes, more than the cap of 200 used below. If the cap
  // counted the raw input, nothing of "the rest" would be left.
  const std::string escapes = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "\x1b[31m";
    return s;
  }();
  // The ellipsis comes on top of the cap: 201 letters under a cap of 200 give 200 letters plus its
  // three bytes. With a cap of 0 the ellipsis is all that is returned, so a cut text still says
  // that it was cut.
  const struct {
    const char* what;
    std::string text;
    int max;
    std::string want;
  } cases[] = {
      {"short", "a path", 200, "a path"},
      {"exactly the cap", std::string(200, 'a'), 200, std::string(200, 'a')},
      {"one byte over", std::string(201, 'a'), 200, std::string(200, 'a') + "\u2026"},
      {"cut before a two-byte character", std::string(199, 'a') + "\u00e9b", 200, std::string(199, 'a') + "\u2026"},
      {"escapes do not count", escapes + "the rest", 200, "the rest"},
      {"cleaned as a title", "two\nlines\x07", 200, "two lines"},
      {"a wider cap", std::string(300, 'h'), 2048, std::string(300, 'h')},
      {"no room", "abc", 0, "\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.text, c.max), c.want) << c.what;
}

TEST(Render, InvalidBytesBecomeReplacement) {
  const Limits lim = DefaultLimits();
  EXPECT_EQ(Render("a\xff"
                   "b",
                   Field::title, lim),
            "a\uFFFD"
            "b");
  // Each byte of a broken sequence gets its own replacement, so a three-byte character that lacks
  // its last byte gives two, not one.
  EXPECT_EQ(Render("\xe2\x82", Field::title, lim), "\uFFFD\uFFFD");
  EXPECT_EQ(Render("\xc0\xaf", Field::body, lim), "\uFFFD\uFFFD");            // overlong "/"
  EXPECT_EQ(Render("\xed\xa0\x80", Field::body, lim), "\uFFFD\uFFFD\uFFFD");  // a surrogate
  // Replacement grows the text; it is cut to the cap again.
  Limits small = lim;
  // Three bad bytes become three times U+FFFD, nine bytes. Four bytes hold one of them and the
  // first byte of the next, so the cut goes back to three.
  small.TitleMax = 4;
  EXPECT_EQ(Render("\xff\xff\xff", Field::title, small), "\uFFFD");
  // A lone 8-bit C1 control is not UTF-8: it shows as U+FFFD and never reaches the terminal.
  EXPECT_EQ(Render("a\x9b"
                   "31mb",
                   Field::title, lim),
            "a\uFFFD"
            "31mb");
}

// Zero and negative limits both remove every mark. The count starts again at each base character:
// with a limit of 2, e and o keep two accents each.
TEST(Render, MaxCombining) {
  Limits lim = DefaultLimits();
  lim.MaxCombining = 0;
  EXPECT_EQ(Render("e" + repeat(acute, 3), Field::title, lim), "e");
  lim.MaxCombining = -1;
  EXPECT_EQ(Render("e" + acute, Field::title, lim), "e");
  lim.MaxCombining = 2;
  EXPECT_EQ(Render("e" + repeat(acute, 3) + "o" + repeat(acute, 3), Field::title, lim),
            "e" + repeat(acute, 2) + "o" + repeat(acute, 2));
}

// The value 9 matches no named field. Render must still strip the escape and trim the end, and
// Name falls back to the number so that a message can show it.
TEST(Render, UnknownKindIsCleanedAsBody) {
  EXPECT_EQ(Render("a\x1b[2Jb\n", static_cast<Field>(9), DefaultLimits()), "ab");
  EXPECT_EQ(Name(Field::blurb), "blurb");
  EXPECT_EQ(Name(static_cast<Field>(9)), "field(9)");
}

TEST(Render, IsIdempotent) {
  const Limits lim = DefaultLimits();
  // In these inputs, taking one thing out brings others together, such as an escape inside an
  // escape, or a mark between a joiner and a pictograph. Anything newly joined must be settled in
  // the first pass. Every element is a std::string because the list type is deduced, and a bare
  // literal among them would not compile.
  for (const std::string& s : {std::string("a\x1b[\x1b]x\x07\x1b[31mb"), " \u0301\n\u0301 \u200D\u0915" + acute,
                               std::string("\n\u0301x\u200C\u200D"), man + ZWJ + "\u0300" + woman}) {
    for (Field k : {Field::title, Field::tag, Field::blurb, Field::body}) {
      const std::string once = Render(s, k, lim);
      EXPECT_EQ(Render(once, k, lim), once) << Name(k);
    }
  }
}

}  // namespace
}  // namespace nuvrel::sanitize

namespace nuvrel::sanitize {
namespace {

// The character tables fill in on first use; threads that race to fill them see the same answers.
TEST(Render, ConcurrentFirstUse) {
  std::string text;
  // The step of 97 gives 1,350 code points spread over many blocks, or 1,329 once the surrogates
  // are left out.
  for (char32_t cp = 0xA0; cp < 0x1FFFF; cp += 97) {
    // Surrogates have no valid UTF-8 form and would only turn into replacement characters.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x800) {
      // Each branch writes all bytes but the last, which has the same form at every length and is
      // added below. For 0xA0 this gives C2, then A0.
      text += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      text += static_cast<char>(0xE0 | (cp >> 12));
      text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (cp >> 18));
      text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (cp & 0x3F));
    // The space keeps neighbours apart, so no run of marks can build up and reach the combining
    // limit.
    text += ' ';
  }
  // Sized before the threads start: each one writes its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<std::string> results(8);
  {
    // The inner block ends the life of the threads, and jthread joins in its destructor. Without
    // the block, results would be read while they were still being written.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
      // t is captured by value because the loop goes on changing it; text and results outlive the
      // threads and are shared by reference.
      threads.emplace_back([&, t] { results[t] = Render(text, Field::body, DefaultLimits()); });
    }
  }
  // Worked out after the threads: doing it first would fill the tables and leave nothing to race
  // for.
  const std::string want = Render(text, Field::body, DefaultLimits());
  // Without this, results that were all empty would count as equal.
  EXPECT_GT(want.size(), 1000u);
  for (const std::string& got : results) EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace nuvrel::sanitize
