// Themes in the real program against the test board: a theme set from the palette, the THEMES
// overlay trying themes live, keeping one and putting the old one back, THEME PREVIEW, and the
// terminal's colour answers reaching the theme.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 15s;

// Some cell is drawn in that colour.
bool anyCellIn(const VTScreen& s, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = 0; y < s.rows(); ++y) {
    for (int x = 0; x < s.cols(); ++x) {
      const auto c = s.At(x, y);
      if (c.fg.kind() == term::Color::Kind::RGB && c.fg.r() == r && c.fg.g() == g && c.fg.b() == b) return true;
    }
  }
  return false;
}

class ThemesE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(std::string ui = {}, std::optional<ColourAnswers> colours = std::nullopt) {
    RunAsOptions o;
    o.extraConfig = "\n[ui]\nsplash = \"off\"\n" + ui;
    o.terminal.cols = 120;
    o.terminal.rows = 40;
    o.terminal.env = {{"COLORTERM", "truecolor"}};
    o.terminal.colours = std::move(colours);
    auto t = RunAs(*board, home.path, o);
    EXPECT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
    return t;
  }

  // Types the command into the palette and runs it once the palette offers it first.
  void palette(Terminal& t, const std::string& command) {
    t.Send(":");
    t.Send(command);
    ASSERT_TRUE(t.WaitForText("> " + command, kWait)) << t.Text();
    t.Send("\r");
  }

  bool waitColour(Terminal& t, uint8_t r, uint8_t g, uint8_t b) {
    return t.WaitFor([&](const VTScreen& s) { return anyCellIn(s, r, g, b); }, kWait);
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(10s), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-themes"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ThemesE2E, PaletteSetsASessionTheme) {
  auto t = start();
  EXPECT_FALSE(t->With([](const VTScreen& s) { return anyCellIn(s, 0x40, 0xe0, 0xff); }));
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme neon"));
  EXPECT_TRUE(t->WaitForText("Theme neon for this session; ui.theme = \"neon\" keeps it.", kWait)) << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x40, 0xe0, 0xff)) << t->Text();  // neon's Primary
  quit(*t);
}

TEST_F(ThemesE2E, ThemesTriesKeepsAndPutsBack) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("Move to try a theme", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("> house     the default", kWait)) << t->Text();  // its " (in use)" is cut at 60
  EXPECT_TRUE(t->WaitForText("enter keep", kWait)) << t->Text();
  for (int i = 0; i < 4; ++i) t->Key("down");
  ASSERT_TRUE(t->WaitForText("Trying: ice", kWait)) << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x7f, 0xc8, 0xff)) << t->Text();  // ice's Primary, on the whole screen
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Theme ice for this session; ui.theme = \"ice\" keeps it.", kWait)) << t->Text();

  // Again: a move tries ember, esc puts ice back.
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("cold blues on navy (in use)", kWait)) << t->Text();
  t->Key("down");
  ASSERT_TRUE(t->WaitForText("Trying: ember", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return !anyCellIn(s, 0x7f, 0xc8, 0xff); }, kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Move to try a theme") == std::string::npos; },
                         kWait))
      << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x7f, 0xc8, 0xff)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, PreviewShowsTheSampleAndEnterUsesIt) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme preview paper"));
  ASSERT_TRUE(t->WaitForText("Theme preview: paper", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("How the radio works", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("against #f7f5ee", kWait)) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Theme paper for this session; ui.theme = \"paper\" keeps it.", kWait)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, TerminalAnswersReachTheTerminalTheme) {
  ColourAnswers c;
  c.fg = "rgb:e0e0/e0e0/e0e0";
  c.bg = "rgb:1010/1010/1010";
  for (int i = 0; i < 16; ++i) c.palette[static_cast<size_t>(i)] = "rgb:" + std::to_string(40 + i * 3) + "/80/c0";
  auto t = start("palette = \"terminal\"\n", c);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("Trying: terminal", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("#101010", kWait)) << t->Text();
  quit(*t);
}

}  // namespace
}  // namespace nuvrel::e2e
