// The demo board and the real program signed in as its staff account board_team (role "sysop").
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {

// The district's list (from the screen the district opens on, which shows `first`), its cursor moved
// down `down` rows to `title`.
inline void selectThreadRow(Terminal& t, const std::string& district, const std::string& first,
                            const std::string& title, int down) {
  ASSERT_TRUE(RunPaletteCommand(t, "go to district " + district, kWait)) << t.Text();
  ASSERT_TRUE(t.WaitForText(first, kWait)) << t.Text();
  t.Send("\r");
  ASSERT_TRUE(t.WaitForText(title, kWait)) << t.Text();
  for (int i = 0; i < down; ++i) t.Send("j");
  ASSERT_TRUE(t.WaitForText("> " + title, kWait)) << t.Text();
}

// Thread #104 "Reading other people's code" selected in the programming district's list.
inline void selectReadingThread(Terminal& t) {
  selectThreadRow(t, "programming", "All of Programming", "Reading other people", 2);
}

// g s, as board_team, until the console shows `text`. The key lets only staff through: pressed before
// the member's account has come it says "Not available." and asks for the account again, and the
// member presses it again once that has answered. Each press waits for what it brings, never for a
// request: a key clears the status line, so a "Not available." seen after g is drawn is this press's.
inline void openStaffConsole(Terminal& t, const testboard::Board& board, const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + kWait;
  for (;;) {
    t.Send("g");
    ASSERT_TRUE(t.WaitForGone("Not available.", kWait)) << t.Text();
    t.Send("s");
    ASSERT_TRUE(t.WaitFor(
        [&](const VTScreen& s) {
          const std::string screen = s.Text();
          return screen.find(text) != std::string::npos || screen.find("Not available.") != std::string::npos;
        },
        kWait))
        << t.Text();
    if (t.Text().find(text) != std::string::npos) return;
    ASSERT_LT(std::chrono::steady_clock::now(), end) << t.Text();
    ASSERT_TRUE(Settle(t, board, {.loads = {"GET /v1/me"}})) << t.Text();
  }
}

class StaffE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  // The program once its home list has loaded (board_team subscribes to nothing).
  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    auto t = RunAs(*board, home.path / "board_team",
                   {.handle = "board_team",
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    EXPECT_TRUE(t->WaitForText("Your feed is empty.", kWait)) << t->Text();
    return t;
  }

  // Runs a palette command once the palette offers it (districts come with the first loads).
  void palette(Terminal& t, const std::string& command) {
    ASSERT_TRUE(RunPaletteCommand(t, command, kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-staff"};
  std::unique_ptr<testboard::Board> board;
};

}  // namespace nuvrel::e2e
