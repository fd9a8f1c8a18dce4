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

// g s, as board_team, until the console shows `text`: the key lets only staff through, and pressed
// before the member's account has answered it says "Not available." and asks for the account again.
// A refusal is told by that new request, not by the words, which an earlier refusal left showing.
inline void openStaffConsole(Terminal& t, const testboard::Board& board, const std::string& text) {
  auto shows = [&t](const std::string& what) { return t.Text().find(what) != std::string::npos; };
  // Each refusal asks for the account again; on a loaded machine its answer may take several.
  const auto end = std::chrono::steady_clock::now() + kWait;
  while (!shows(text) && std::chrono::steady_clock::now() < end) {
    const auto asked = board.Count("GET", "/v1/me");
    t.Send("g");
    t.Send("s");
    ASSERT_TRUE(t.WaitFor(
        [&](const VTScreen& s) {
          return s.Text().find(text) != std::string::npos || board.Count("GET", "/v1/me") > asked;
        },
        kWait))
        << t.Text();
  }
  ASSERT_TRUE(t.WaitForText(text, kWait)) << t.Text();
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
