/*
 * Checks the sentences a user reads when something fails. errText picks one by the kind of error
 * and the service's code, or else takes the service's own message; reasonText cleans that message,
 * cuts it and drops its final period; couldNot builds a full sentence around the reason; oneLine
 * folds white space.
 */
#include "tui/draw/errtext.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "client/errors.hpp"

namespace nuvrel::tui {
namespace {

// The status is 400 in each answer built here, so results differ only through the code and the
// message.
Error api(std::string code, std::string message) {
  auto e = std::make_shared<client::APIError>();
  e->Status = 400;
  e->Code = std::move(code);
  e->Message = std::move(message);
  return Error(e);
}

TEST(ErrText, Wording) {
  const Error offline = errors::Make<client::NetError>("GET /v1/board", errors::New("dial tcp: refused"), true);
  struct tc {
    const char* name;
    Error err;
    std::string want;
  };
  // A known code wins over the message: bad_verdict hides "Whatever.", while Bad_Verdict matches
  // no fixed sentence and its own words come through. A message left empty by cleaning gives the
  // refusal sentence, and a local error's text is not shown.
  const std::vector<tc> cases = {
      {"downgrade loses its final period", errors::Make<client::DowngradeError>(false, "", false),
       "This server no longer offers the login method it used before. Not signing in"},
      {"transport failure", offline, "cannot reach the server"},
      {"transport failure wrapped", errors::Wrap(offline, "load: x"), "cannot reach the server"},
      {"fixed sentence beats the message", api("bad_verdict", "Whatever."), "that is not a response the board takes"},
      {"didnt_help_limit", api("didnt_help_limit", ""), "you have used your \"didn't help\" responses for this week"},
      {"code compared exactly", api("Bad_Verdict", "Own words."), "Own words"},
      {"message trimmed, capitals kept, its period left to the caller", api("nope", "  Title Is Taken.  "),
       "Title Is Taken"},
      {"a lone period is no message", api("nope", " . "), "the server refused the request"},
      {"empty message", api("nope", ""), "the server refused the request"},
      {"control-only message", api("nope", "\x1b[2J\x07\x01"), "the server refused the request"},
      {"white-space-only message", api("nope", "\u00a0\u3000\n"), "the server refused the request"},
      {"escapes are cleaned", api("nope", "bad\x1b]52;c;aGk=\x07 thing"), "bad thing"},
      {"local error", errors::New("open /x: permission denied"), "something went wrong"},
      {"wrapped service answer", errors::Wrap(api("nope", "Gone"), "load: Gone"), "Gone"},
  };
  for (const auto& c : cases) EXPECT_EQ(errText(c.err), c.want) << c.name;
}

// A reason the caller closes with "." ends in one full stop; the board's other marks stay its own.
TEST(ErrText, ReasonLeavesTheClosingPeriodToTheCaller) {
  struct tc {
    std::string text, want;
  };
  // Cleaning and trimming come before the period is dropped, or the one in "Gone.\x1b[2J" would
  // not be last. Only one period goes: "Wait..." keeps two. A lone period gives an empty reason
  // here; the fallback sentence is errText's.
  for (const tc& c : std::vector<tc>{
           {"Feed on fire.", "Feed on fire"},
           {"Feed on fire", "Feed on fire"},
           {"  Feed on fire. \n", "Feed on fire"},
           {"Wait...", "Wait.."},
           {"Slow down!", "Slow down!"},
           {"Seen once.\nSeen twice.", "Seen once. Seen twice"},
           {"Gone.\x1b[2J", "Gone"},
           {".", ""},
       }) {
    EXPECT_EQ(reasonText(c.text), c.want) << c.text;
  }
}

TEST(ErrText, LongMessageIsCutToTheTitleCap) {
  EXPECT_LE(errText(api("nope", std::string(5000, 'x'))).size(), 200u);
}

// A board's message longer than the cap ends at its last whole word within it and says it was cut;
// one that fits keeps its words and loses only its final period.
TEST(ErrText, ALongReasonIsCutAtAWordAndSaysSo) {
  std::string words;
  while (words.size() < 300) words += "slow down please ";
  struct tc {
    std::string name, text, want;
  };
  const std::string x199(199, 'x');
  // The cap counts bytes and "…" takes three, which leaves 197 for text, so rfind looks back from
  // index 196. The repeated words have a blank exactly there: 196 + 3 = 199 bytes. A long word
  // without a blank is cut at 197.
  for (const tc& c : std::vector<tc>{
           {"words", words, words.substr(0, words.rfind(' ', 196)) + "\u2026"},
           {"one long word", std::string(5000, 'x'), std::string(197, 'x') + "\u2026"},
           {"fits the cap", x199 + ".", x199},
           {"a cut falling between words", std::string(195, 'y') + " abcd efgh", std::string(195, 'y') + "\u2026"},
       }) {
    const std::string got = reasonText(c.text);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_LE(got.size(), 200u) << c.name;
  }
  // Each é takes two bytes: after 150 letters and a blank, 46 of the 197 bytes remain, room for 23
  // of the hundred.
  const std::string accented = reasonText(std::string(150, 'a') + " " + [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "\u00e9";
    return s;
  }());
  EXPECT_EQ(accented, std::string(150, 'a') + "\u2026") << "the half-shown word goes whole";
}

// The failure's sentence ends in one stop: the reason's own mark or its cut's "…" is it.
TEST(ErrText, CouldNotEndsInOneStop) {
  std::string words;
  while (words.size() < 300) words += "slow down please ";
  struct tc {
    std::string name, message, want;
  };
  for (const tc& c : std::vector<tc>{
           {"the caller's stop", "Feed on fire.", "Could not load the feed: Feed on fire."},
           {"its own mark", "Slow down!", "Could not load the feed: Slow down!"},
           {"cut", words, "Could not load the feed: " + words.substr(0, words.rfind(' ', 196)) + "\u2026"},
       }) {
    // couldNot adds a period only when the reason has no closing mark of its own, so "Feed on
    // fire." loses its period and gets one back.
    EXPECT_EQ(couldNot("load the feed", api("nope", c.message)), c.want) << c.name;
  }
}

TEST(OneLine, FoldsWhiteSpace) {
  EXPECT_EQ(oneLine("one\ttwo\n\nthree  "), "one two three");
  EXPECT_EQ(oneLine("  \t\r\n\u00a0"), "");
  // U+2028 and U+0085 count as white space too.
  EXPECT_EQ(oneLine("a\u2028b\u0085c"), "a b c");
}

}  // namespace
}  // namespace nuvrel::tui
