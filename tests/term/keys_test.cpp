/*
 * Checks that key names parse into key presses and print back as the same names, and that
 * commands, when called, give the expected messages.
 */
#include <gtest/gtest.h>

#include "term/cmd.hpp"
#include "term/key.hpp"

namespace nuvrel::term {
namespace {

TEST(Keys, ParseKeystrokeGivesThePressATerminalWouldSend) {
  struct Case {
    std::string name;
    char32_t code;
    uint16_t mod;
    std::string text;
  };
  // Plain characters and space carry text; named keys and those with ctrl or alt carry none. F
  // keys have consecutive codes, so f12 is KeyF1 + 11.
  std::vector<Case> cases{
      {"ctrl+c", 'c', ModCtrl, ""},
      {"shift+tab", KeyTab, ModShift, ""},
      {"alt+enter", KeyEnter, ModAlt, ""},
      {"esc", KeyEscape, 0, ""},
      {"pgdown", KeyPgDown, 0, ""},
      {"space", KeySpace, 0, " "},
      {"G", 'G', 0, "G"},
      {"+", '+', 0, "+"},
      {"é", U'é', 0, "é"},
      {"f12", KeyF1 + 11, 0, ""},
      {"ctrl+alt+up", KeyUp, ModCtrl | ModAlt, ""},
  };
  for (const auto& c : cases) {
    auto k = ParseKeystroke(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->code, c.code) << c.name;
    EXPECT_EQ(k->mod, c.mod) << c.name;
    EXPECT_EQ(k->text, c.text) << c.name;
    EXPECT_EQ(k->Keystroke(), c.name == "ctrl+alt+up" ? "ctrl+alt+up" : c.name);
  }
  // A modifier needs a key after it, though a lone + is itself a key.
  for (std::string bad : {"", "ctrl+", "f0", "f99", "nosuchkey", "\x01"}) {
    EXPECT_FALSE(ParseKeystroke(bad)) << bad;
  }
}

TEST(Keys, StringIsTheTextUnlessBlankOrEmpty) {
  EXPECT_EQ(ParseKeystroke("G")->String(), "G");
  // The text here is a single blank, so the key's name is given instead.
  EXPECT_EQ(ParseKeystroke("space")->String(), "space");
  EXPECT_EQ(ParseKeystroke("ctrl+d")->String(), "ctrl+d");
}

TEST(Commands, BatchAndSequenceDropNoneAndCollapse) {
  EXPECT_FALSE(Batch({}));
  EXPECT_FALSE(Batch({Cmd{}, Cmd{}}));
  Cmd one = Quit();
  // With the empty command dropped one is left, and its own message comes back without a BatchMsg
  // around it.
  Msg m = Batch({Cmd{}, one})();
  EXPECT_TRUE(m.is<QuitMsg>());
  Msg b = Batch({Quit(), Bell()})();
  ASSERT_TRUE(b.is<BatchMsg>());
  EXPECT_EQ(b.as<BatchMsg>()->cmds.size(), 2u);
  EXPECT_TRUE(Sequence({Quit(), Bell()})().is<SequenceMsg>());
}

TEST(Commands, ClipboardIsOSC52WithStandardBase64) {
  EXPECT_EQ(SetClipboard("")().as<RawMsg>()->bytes, "\x1b]52;c;\a");
  // The ? ends a group of three bytes that encodes to a final /, which the URL-safe alphabet would
  // write as _; the lone > left over needs two = of padding.
  EXPECT_EQ(SetClipboard("hello?>")().as<RawMsg>()->bytes, "\x1b]52;c;aGVsbG8/Pg==\a");
  EXPECT_EQ(Base64("ab"), "YWI=");
  EXPECT_EQ(Base64("abc"), "YWJj");
}

}  // namespace
}  // namespace nuvrel::term
