// Clipboard copies: both roads every time, and the answer whether the caller may say "copied".
#include <gtest/gtest.h>

#include "term/cmd.hpp"
#include "tui/core/clipboard.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Runs the command by hand and takes the bytes from its message. The command must yield a RawMsg,
// because the result of `as` is dereferenced directly.
std::string bytesOf(const term::Cmd& c) { return c().as<term::RawMsg>()->bytes; }

// Each vector is checked inside the full frame: ESC, "]52;c;", the base64 text, then BEL. "fo" has
// 16 bits, so it takes three characters and one "=" of padding. An empty text still gives a
// sequence, with nothing between the last ";" and the BEL.
TEST(Clipboard, SequenceIsOSC52WithRFC4648Base64) {
  // RFC 4648 section 10.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  rig r;
  for (const auto& [text, b64] : vectors) {
    EXPECT_EQ(bytesOf(copyText(r.m(), text).cmd), "\x1b]52;c;" + b64 + "\a") << text;
  }
  // Bytes above 0x7f and the last alphabet letters.
  EXPECT_EQ(bytesOf(copyText(r.m(), "\xfb\xff\xbf").cmd), "\x1b]52;c;+/+/\a");
}

// The web platform is enough by itself. Otherwise either field can decide: the program name must
// match exactly, while the Term value matches whatever its case, as "FOOT" shows.
TEST(Clipboard, KnownTerminals) {
  struct row {
    std::string platform, program, term;
    bool known;
  };
  const std::vector<row> rows = {
      {"web", "", "", true},
      {"terminal", "vscode", "", true},
      {"terminal", "WezTerm", "", true},
      {"terminal", "wezterm", "", false},  // the program list is exact
      {"terminal", "wezterm", "wezterm", true},
      {"terminal", "iTerm.app", "", true},
      {"terminal", "Apple_Terminal", "xterm-256color", false},
      {"terminal", "", "xterm-kitty", true},
      {"terminal", "", "FOOT", true},
      {"terminal", "", "alacritty", true},
      {"terminal", "", "screen", false},
  };
  for (const auto& c : rows) {
    Deps d;
    d.Platform = c.platform;
    d.TermProgram = c.program;
    d.Term = c.term;
    EXPECT_EQ(osc52Known(d), c.known) << c.program << " " << c.term;
  }
}

// `copied` is true when the tool succeeds or the terminal is known, and the sequence comes back
// even when neither holds.
TEST(Clipboard, CopiedBySystemToolOrAKnownTerminalSequenceAlways) {
  int calls = 0;
  std::string got;
  // Builds a fake copy tool that succeeds or fails as told. `ok` is captured by value because the
  // returned lambda outlives this call's parameter, while `calls` and `got` live as long as the
  // test.
  auto tool = [&](bool ok) {
    return [&, ok](std::string_view t) -> Status {
      ++calls;
      got = t;
      if (ok) return {};
      return std::unexpected(errors::New("no clipboard tool"));
    };
  };
  {
    Deps d;
    d.Copy = tool(true);
    // This terminal is not a known one, so `copied` can only come from the tool.
    d.TermProgram = "Apple_Terminal";
    rig r(d);
    auto res = copyText(r.m(), "code-123");
    EXPECT_TRUE(res.copied);
    EXPECT_EQ(got, "code-123");
    EXPECT_EQ(bytesOf(res.cmd), "\x1b]52;c;Y29kZS0xMjM=\a");
  }
  {
    Deps d;
    d.Copy = tool(false);
    d.TermProgram = "Apple_Terminal";
    rig r(d);
    auto res = copyText(r.m(), "x");
    EXPECT_FALSE(res.copied);
    EXPECT_TRUE(res.cmd);
    EXPECT_EQ(r.m().status.kind, statusNone);  // a failing tool is not reported by itself
  }
  {
    Deps d;
    d.Term = "xterm-kitty";
    rig r(d);
    EXPECT_TRUE(copyText(r.m(), "x").copied);
  }
  // One call from each of the two blocks that set a tool; the kitty block sets none, so the
  // terminal alone made its copy count.
  EXPECT_EQ(calls, 2);
}

// With no second argument the sentence names nothing between "Copied" and "if".
TEST(Clipboard, MaybeSentenceNamesTheSelectModifier) {
  Deps d;
  d.TermProgram = "iTerm.app";
  rig r(d);
  EXPECT_EQ(copyMaybeText(r.m()), "Copied if your terminal allows it; otherwise select it (hold Option while you drag).");
}

// Notices wrap, so the sentence is the same at every width and always ends in its advice on
// selecting the text by hand.
TEST(Clipboard, MaybeSentenceIsWholeAtEveryWidth) {
  // An empty program name cannot pick one modifier, so the sentence lists the alternatives.
  const struct {
    std::string_view termProgram;
    std::string_view want;
  } cases[] = {
      {"",
       "Copied the link (a.example) if your terminal allows it; otherwise select it (hold Shift (Option in "
       "iTerm2, Fn in Terminal.app) while you drag)."},
      {"iTerm.app",
       "Copied the link (a.example) if your terminal allows it; otherwise select it (hold Option "
       "while you drag)."},
      {"Apple_Terminal",
       "Copied the link (a.example) if your terminal allows it; otherwise select it (hold Fn "
       "while you drag)."},
  };
  for (const auto& c : cases) {
    for (int w : {0, 40, 55, 80, 100, 200}) {
      Deps d;
      d.TermProgram = c.termProgram;
      rig r(d);
      // The width is set straight on the model, so the text is asked for at that width without a
      // resize message.
      r.m().w = w;
      EXPECT_EQ(copyMaybeText(r.m(), "the link (a.example)"), c.want) << w << " " << c.termProgram;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
