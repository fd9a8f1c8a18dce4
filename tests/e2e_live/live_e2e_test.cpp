// The live stream as the member sees it: the real program against the test board, whose stream is cut
// and held down, then let back.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

TEST(LiveE2E, ACutStreamShowsReconnectingUntilTheBoardTakesItBack) {
  testutil::TempDir home{"e2e-live"};
  auto board = testboard::Board::Start({}).value();
  auto t = RunAs(*board, home.path, {.extraConfig = "\n[ui]\nsplash = \"off\"\n"});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("mira", 15s)) << t->Text();
  ASSERT_TRUE(board->Live().WaitOpen(1, 15s));
  EXPECT_EQ(t->Text().find("reconnecting"), std::string::npos);

  // Held down: every new stream is refused, so the state stays visible.
  const int down = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/live*"));
  board->Live().DropAll();
  ASSERT_TRUE(t->WaitForText("reconnecting…", 15s)) << t->Text();

  board->RemoveFault(down);
  ASSERT_TRUE(board->Live().WaitOpen(1, 30s));
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("reconnecting") == std::string::npos; }, 15s))
      << t->Text();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
