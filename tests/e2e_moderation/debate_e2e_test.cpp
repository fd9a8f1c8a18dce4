// Debate places end to end on the demo board: the author moves a thread to its nuvrel's debate place
// with d, a general area refuses d, staff move a branch back, switch a subnuvrel's debate place from
// the palette, and set slow mode and a one-nuvrel suspension from the thread's staff chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Reads the whole file at DEMO_SEED, a macro set outside this file, into one string. A file that
// can't be opened raises no error here: the result is just empty, so a bad path shows up later,
// when the board starts or a thread isn't found.
std::string demoSeed() {
  std::ifstream in(DEMO_SEED);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// gtest builds a new fixture for each test, so every test has its own board and home directory.
// Moves, switched places and suspensions made in one test can't reach another, and the thread and
// move ids can be written as fixed numbers.
class DebateE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = demoSeed()}).value(); }

  // Each handle gets its own directory under the temporary home. The default is 80 by 24; the
  // tests that look for long staff lines ask for 200 by 60.
  std::unique_ptr<Terminal> start(const std::string& handle, int cols = 80, int rows = 24) {
    auto t = RunAs(*board, home.path / handle,
                   {.handle = handle,
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    return t;
  }

  // The programming thread whose title starts with the text, open in the reader (the list filtered to it).
  void openThread(Terminal& t, const std::string& title, const std::string& body) {
    // A failed ASSERT only returns from this helper, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on sending keys to the
    // wrong screen.
    ASSERT_TRUE(RunPaletteCommand(t, "go to district programming", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("All of Programming", kWait)) << t.Text();
    t.Send("\r");
    // A known title on screen shows that the list has loaded, so the filter typed next has rows to
    // work on.
    ASSERT_TRUE(t.WaitForText("Tabs, spaces and", kWait)) << t.Text();
    t.Send("/");
    t.Send(title);
    // The hint changes from "esc clear" while typing to "esc clears" once the filter is kept.
    // Waiting for each in turn keeps the two Enters apart: the first keeps the filter, the second
    // opens the thread.
    ASSERT_TRUE(t.WaitForText("enter keep  esc clear", kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("/" + title + "  esc clears", kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText(body, kWait)) << t.Text();
  }

  // Declared before the board, so destroyed after it. The terminals are locals of the test bodies
  // and are gone before both.
  testutil::TempDir home{"e2e-debate"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(DebateE2E, TheAuthorMovesTheThreadToTheDebatePlace) {
  auto t = start("mira");
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Favourite", "std::expected, for me."));
  // The read made by opening the thread must be in the log before it is counted. Otherwise it
  // could arrive late and pass for the reload checked at the end.
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/threads/2", 1, kWait));
  // The baseline for the reload check: with one read logged so far, the last line waits for a
  // second.
  const size_t reads = std::ranges::count_if(board->Log(), [](const auto& r) { return r.path == "/v1/threads/2"; });
  t->Send("d");
  ASSERT_TRUE(t->WaitForText("Thread #2: Favourite C++23 feature?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("t  thread: move this whole thread to s/cpp-debate", kWait)) << t->Text();
  // Absence means something only once the menu is drawn, which the wait above has settled.
  EXPECT_EQ(t->Text().find("s  suggest"), std::string::npos) << t->Text() << "the author decides, never suggests";
  t->Send("t");
  ASSERT_TRUE(t->WaitForText("Move to the debate place", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Thread moved to s/cpp-debate.", kWait)) << t->Text();
  auto sent = WaitForRequest(*board, "POST", "/v1/threads/2/debate", kWait);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->body.find("post_id"), std::string::npos) << sent->body << "the whole thread";
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/threads/2", reads + 1, kWait)) << "the reader loads it again";
}

TEST_F(DebateE2E, AGeneralAreaHasNoDebatePlace) {
  auto t = start("mira");
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Welcome", "Say hello and read the rules."));
  t->Send("d");
  ASSERT_TRUE(t->WaitForText("A district's general area has no debate place.", kWait)) << t->Text();
}

TEST_F(DebateE2E, StaffMoveABranchBack) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Tabs", "Slow mode: one post every 5m"));
  ASSERT_TRUE(t->WaitForText("3 replies moved to s/cpp-debate by staff · thread #120", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("d debate", kWait)) << t->Text();
  t->Send("d");
  // The key 1 picks the branch, here thread #120, while the undo request below names the move
  // itself, 701.
  ASSERT_TRUE(t->WaitForText("1  back: move the 3 posts in #120 back here", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("f  off: turn the debate place of Programming / C++ off", kWait)) << t->Text();
  t->Send("1");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("settled");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Move the 3 posts in #120 back into this thread? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Moved back.", kWait)) << t->Text();
  auto sent = WaitForRequest(*board, "POST", "/v1/moves/701/undo", kWait);
  ASSERT_TRUE(sent);
  // The whole body is compared, so an extra field would fail the test as surely as a wrong note.
  EXPECT_EQ(sent->body, R"({"note":"settled"})");
}

TEST_F(DebateE2E, ThePaletteSwitchesASubnuvrelsDebatePlace) {
  auto t = start("board_team");
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Reading", "Reading other people's code. What do you"));
  // The command names no subnuvrel; the target, s/cpp-async, follows from the thread that is open.
  ASSERT_TRUE(RunPaletteCommand(*t, "debate place off", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  // Enter on an empty note is accepted and leads on to the confirmation.
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Turn off the debate place of s/cpp-async?", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Debate place turned off.", kWait)) << t->Text();
  auto sent = WaitForRequest(*board, "PUT", "/v1/debate-places", kWait);
  ASSERT_TRUE(sent);
  EXPECT_NE(sent->body.find(R"("subnuvrel":"cpp-async")"), std::string::npos) << sent->body;
  // Matches the word anywhere in the body, as a key or inside a value.
  EXPECT_EQ(sent->body.find("district"), std::string::npos) << sent->body << "the subnuvrel alone";
}

TEST_F(DebateE2E, StaffSetSlowModeAndSuspendInOneNuvrel) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Tabs", "Slow mode: one post every 5m"));
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("W  slow mode for the whole nuvrel Programming / C++", kWait)) << t->Text();
  // Both labels start "slow mode": each option has a hint of its own.
  EXPECT_TRUE(t->WaitForText("w slow thread  W slow nuvrel", kWait)) << t->Text();
  // Case matters: w slows the thread, W the whole nuvrel.
  t->Send("W");
  ASSERT_TRUE(t->WaitForText("How slow, and for how long? (1 to 5, or move and press enter)", kWait)) << t->Text();
  // The last of the five choices ends slow mode, so the prompt says "End" and the request carries
  // an interval of 0. The closing message is still "Slow mode set."
  t->Send("5");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("End slow mode in Programming / C++? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Slow mode set.", kWait)) << t->Text();
  auto slow = WaitForRequest(*board, "PUT", "/v1/sysop/slow-mode", kWait);
  ASSERT_TRUE(slow);
  EXPECT_NE(slow->body.find(R"("interval_seconds":0)"), std::string::npos) << slow->body;
  EXPECT_NE(slow->body.find(R"("district":"programming")"), std::string::npos) << slow->body;

  // The first post is selected: its author may be suspended from the nuvrel.
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("x  suspend sofi from posting in Programming / C++ only", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("x suspend here", kWait)) << t->Text();
  t->Send("x");
  ASSERT_TRUE(t->WaitForText("Which rule?", kWait)) << t->Text();
  // Enter takes the rule already highlighted. The test doesn't depend on which one it is: the
  // confirmation text below is matched only as far as "under rule".
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("For how long? (1 to 3, or move and press enter)", kWait)) << t->Text();
  // The last of the three lengths has no end: the prompt says "indefinitely" and the body sends 0
  // seconds.
  t->Send("3");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Suspend sofi from posting in Programming / C++ indefinitely under rule", kWait))
      << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("sofi is suspended in Programming / C++.", kWait)) << t->Text();
  auto sus = WaitForRequest(*board, "POST", "/v1/sysop/users/sofi/suspend", kWait);
  ASSERT_TRUE(sus);
  EXPECT_NE(sus->body.find(R"("seconds":0)"), std::string::npos) << sus->body;
  // The scope is what keeps this a suspension from one nuvrel, as the path names only the user.
  EXPECT_NE(sus->body.find(R"("nuvrel":"cpp")"), std::string::npos) << sus->body;
}

}  // namespace
}  // namespace nuvrel::e2e
