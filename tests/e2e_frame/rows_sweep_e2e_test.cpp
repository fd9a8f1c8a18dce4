// Every screen and overlay the member reaches from Home, opened at 80x24 and 100x30 against the demo
// content in the default settings: no row shows an item cut down to a bare "…".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

// What is typed, what shows once it is drawn with its content, and whether esc closes it again.
struct stop {
  std::string keys;
  std::string shows;
  bool overlay = false;
};

TEST(RowsSweepE2E, NoRowEndsAnItemInABareEllipsis) {
  const std::vector<stop> stops{
      {"", "Welcome to programming"},
      {"\r", "Say hello and read the rules."},  // the first thread in the reader
      {"gb", "Everyday life"},
      {"gm", "Yes please."},
      {"gp", "Patience is the real trick."},
      {"gv", "Your invites"},
      {"gw", "mira (you)"},
      {"gf", "Following \u00b7 1"},
      {"gu", "Keywords \u00b7 1"},
      {"ga", "Slots used"},
      {"gn", "Your post #5 was hidden"},
      {"gl", "hid post #5"},
      {"gr", "1. No disruption"},
      {"gy", "Member since"},
      {"d", "Your devices"},
      {"gi", "WHAT THIS IS", true},
      {"?", "Keys on this screen", true},
      {":", "Commands", true},
  };
  const std::vector<std::pair<std::string, std::string>> commands{{"theme", "Move to try a theme"},
                                                                  {"animation", "Move to try an animation"}};
  auto board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    testutil::TempDir home{"e2e-rows-sweep"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home \u203a", "press any key", " ")) << t->Text();
    auto check = [&](const std::string& what, const std::string& shows) {
      ASSERT_TRUE(t->WaitForText(shows, kWait)) << what << "\n" << t->Text();
      const std::string bare = t->With([](const VTScreen& s) { return BareEllipsisRow(s); });
      EXPECT_EQ(bare, "") << what << "\n" << t->Text();
    };
    for (const stop& st : stops) {
      t->Send(st.keys);
      ASSERT_NO_FATAL_FAILURE(check(st.keys, st.shows));
      if (st.overlay) {
        t->Key("esc");
        ASSERT_TRUE(t->WaitForGone(st.shows, kWait)) << t->Text();
      }
    }
    for (const auto& [command, shows] : commands) {
      ASSERT_TRUE(RunPaletteCommand(*t, command)) << t->Text();
      ASSERT_NO_FATAL_FAILURE(check(command, shows));
      t->Key("esc");
      ASSERT_TRUE(t->WaitForGone(shows, kWait)) << t->Text();
    }
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
}

}  // namespace
}  // namespace nuvrel::e2e
