// The start-up splash against the test board and the stand-alone screensaver (nuvrel -screensaver),
// both the real program in a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "art/font.hpp"
#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Leading spaces stay, so a row must still match with its indentation. A row of nothing but spaces
// becomes empty, and an empty string is found in any text, so such a row never fails the search.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every row of the name in the large font shows.
bool showsLarge(const VTScreen& s, std::string_view name, int w) {
  // The art is asked for at two columns less than the screen, 78 for a screen of 80. A name that
  // does not fit gives false, so a wait on this runs to its timeout. Each row is looked for by
  // itself: neither its position nor the order of the rows is checked.
  auto art = art::RenderSize(name, false, w - 2);
  if (!art.ok) return false;
  std::string text = s.Text();
  for (const auto& row : art.rows) {
    if (text.find(trimmed(row)) == std::string::npos) return false;
  }
  return true;
}

class SplashE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true}).value();
    // A name this short is what the tests look for in the large font at 80 columns.
    ASSERT_TRUE(board->PatchBoard(R"({"name":"AA"})"));
  }

  std::unique_ptr<Terminal> start(std::string ui = {}) {
    RunAsOptions o;
    // The argument is whole lines for the [ui] section, each with its own newline; left empty, the
    // section sets nothing. The newline in front keeps the header on a line of its own.
    o.extraConfig = "\n[ui]\n" + ui;
    auto t = RunAs(*board, home.path, o);
    EXPECT_NE(t, nullptr);
    return t;
  }

  testutil::TempDir home{"e2e-splash"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(SplashE2E, NameRevealedThenAnyKeyEndsItAndIsUsedForNothingElse) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return showsLarge(s, "AA", 80); }, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("press any key", kWait)) << t->Text();
  // The interface loads behind it.
  EXPECT_TRUE(WaitForRequest(*board, "GET", "/v1/board"));
  // "Subscribed" stands for the interface in these tests: its data has been asked for, but the
  // splash still covers it.
  EXPECT_TRUE(t->With([](const VTScreen& s) { return s.Text().find("Subscribed") == std::string::npos; }));

  // In the interface q asks "Quit?", so that question would show that the key had been passed on
  // as well as ending the splash.
  t->Send("q");
  // Both conditions are read from one screen, so a frame with the interface drawn but the prompt
  // still there does not count.
  ASSERT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        std::string text = s.Text();
        return text.find("Subscribed") != std::string::npos && text.find("press any key") == std::string::npos;
      },
      kWait))
      << t->Text();
  EXPECT_EQ(t->Text().find("Quit?"), std::string::npos) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

TEST_F(SplashE2E, AClickEndsIt) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("press any key", kWait)) << t->Text();
  t->Click(5, 5);
  ASSERT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

TEST_F(SplashE2E, OffShowsTheInterfaceAtOnce) {
  auto t = start("splash = \"off\"\n");
  ASSERT_TRUE(t);
  // Either text ends the wait, so a splash that comes up first is caught by the check below
  // instead of being waited out.
  ASSERT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        std::string text = s.Text();
        return text.find("Subscribed") != std::string::npos || text.find("press any key") != std::string::npos;
      },
      kWait))
      << t->Text();
  EXPECT_EQ(t->Text().find("press any key"), std::string::npos) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// ui.screensaver_minutes is whole minutes, so this waits one out.
TEST_F(SplashE2E, ScreensaverAfterAMinuteIdleTellsOfMailAndAKeyEndsIt) {
  // With the splash off, the large name can only come from the screensaver. The 90 seconds below
  // cover the idle minute and leave 30 to spare.
  auto t = start("splash = \"off\"\nscreensaver_minutes = 1\n");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return showsLarge(s, "AA", 80); }, 90s)) << t->Text();
  // The two spaces after the 1 keep a count such as 12 from matching.
  EXPECT_TRUE(
      t->WaitFor([](const VTScreen& s) { return s.Row(s.rows() - 1).find("  mail 1  ") != std::string::npos; }, kWait))
      << t->Text();
  EXPECT_EQ(t->Text().find("Subscribed"), std::string::npos) << t->Text();

  t->Send("q");
  ASSERT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("Quit?"), std::string::npos) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// The stand-alone screensaver: no board, no configuration; HOME and XDG_CONFIG_HOME on empty folders.
class SaverE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(xdg);
    ::chmod(xdg.c_str(), 0777);  // open to others: a configuration folder would be refused
  }

  std::unique_ptr<Terminal> run(std::vector<std::string> args, int cols = 100, int rows = 30) {
    TerminalOptions o;
    o.cols = cols;
    o.rows = rows;
    o.args = std::move(args);
    o.env = {{"HOME", home.string()}, {"XDG_CONFIG_HOME", xdg.string()}, {"COLORTERM", "truecolor"}};
    std::string err;
    auto t = Terminal::Spawn(NUVREL_PROGRAM, o, &err);
    EXPECT_NE(t, nullptr) << err;
    return t;
  }

  // Any entry counts, even an empty folder. Both folders must exist, since is_empty throws on a
  // missing path; SetUp creates them.
  bool untouched() const { return fs::is_empty(home) && fs::is_empty(xdg); }

  // Must stay declared before home and xdg, whose initialisers read its path.
  testutil::TempDir dir{"e2e-saver"};
  fs::path home = dir.path / "home", xdg = dir.path / "xdg";
};

bool lastRowSays(const VTScreen& s, std::string_view text) {
  return s.Row(s.rows() - 1).find(text) != std::string::npos;
}

TEST_F(SaverE2E, RunsUntilAKeyAndWritesNothing) {
  auto t = run({"-screensaver", "-name", "TEST", "-field-seconds", "5"});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return lastRowSays(s, "press any key to exit"); }, kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return showsLarge(s, "TEST", 100); }, kWait)) << t->Text();
  // With mouse mode 0 the terminal has no reporting to pass a click through, which the next step
  // relies on.
  EXPECT_TRUE(t->With([](const VTScreen& s) { return s.AltScreen() && s.MouseMode() == 0; }));

  // A click is not even reported; the picture moves on and the program runs.
  t->Click(20, 10);
  // Taken after the click, so any later difference shows the program still drawing.
  std::string before = t->Text();
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return s.Text() != before; }, kWait));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return lastRowSays(s, "press any key to exit"); }, kWait));

  t->Send("x");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
  EXPECT_TRUE(untouched());
}

TEST_F(SaverE2E, APasteEndsItAndTheNameDefaults) {
  // An empty name is accepted and replaced by the default, not refused.
  auto t = run({"-screensaver", "-name", ""});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return showsLarge(s, "NUVREL", 100); }, kWait)) << t->Text();
  t->Paste("hello");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
  EXPECT_TRUE(untouched());
}

TEST_F(SaverE2E, FlagsRefused) {
  struct row {
    std::vector<std::string> args;
    std::string line;
  };
  // 3601 is one past the upper limit; the second row gives -name without -screensaver. Each row
  // starts its own process, and both must exit with status 2.
  for (const auto& r : std::vector<row>{
           {{"-screensaver", "-field-seconds", "3601"}, "nuvrel: -field-seconds must be between 0 and 3600"},
           {{"-name", "x"}, "nuvrel: -name and -field-seconds are only for -screensaver"},
       }) {
    auto t = run(r.args);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->WaitForText(r.line, kWait)) << t->Text();
    EXPECT_EQ(t->WaitExit(10s), 2) << t->Text();
  }
  EXPECT_TRUE(untouched());
}

}  // namespace
}  // namespace nuvrel::e2e
