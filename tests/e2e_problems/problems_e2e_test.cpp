// Open problems end to end: the real binary against the test board seeded with the demo board, whose
// open-problems zone has the areas alpha and beta; mira stewards one problem of alpha and teo another.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

bool noText(Terminal& t, std::string_view text) {
  return t.WaitFor([&](const VTScreen& s) { return s.Text().find(text) == std::string::npos; }, kWait);
}

class ProblemsE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    return RunAs(*board, home.path / "mira",
                 {.handle = "mira",
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // Whether the board was asked for the path with exactly that query.
  bool asked(std::string_view method, std::string_view path, std::string_view query) {
    return board->WaitForLog(
        [&](const auto& log) {
          for (const auto& r : log) {
            if (r.method == method && r.path == path && r.query == query) return true;
          }
          return false;
        },
        kWait);
  }

  // The district alpha through the palette's go-to, once the districts are in.
  void openAlpha(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    const auto end = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      t.Send(":");
      t.Send("go to district alpha");
      if (t.WaitForText("> go to district alpha", 1s)) break;
      ASSERT_LT(std::chrono::steady_clock::now(), end) << t.Text();
      t.Send("\x1b");
      ASSERT_TRUE(noText(t, "go to district alpha")) << t.Text();
    }
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("Open problems \u00b7 alpha", kWait)) << t.Text();
    ASSERT_TRUE(asked("GET", "/v1/problems", "area=alpha")) << t.Text();
    ASSERT_TRUE(t.WaitForText("Twin primes beyond every small bound", kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-problems"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ProblemsE2E, AnAreaOpensItsListAndACyclesTheAreas) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAlpha(*t));
  EXPECT_TRUE(t->WaitForText("alpha \u00b7 1 open task \u00b7 1 solved \u00b7 steward mira", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("a area", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(asked("GET", "/v1/problems", "area=beta")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Open problems \u00b7 beta", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Ramsey number R(5,5)", kWait)) << t->Text();
  ASSERT_TRUE(noText(*t, "Twin primes beyond")) << t->Text();
  t->Send("a");
  ASSERT_TRUE(asked("GET", "/v1/problems", "")) << t->Text();
  ASSERT_TRUE(t->WaitForText("(showing all; a picks one)", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(noText(*t, "(showing all; a picks one)")) << t->Text();
}

TEST_F(ProblemsE2E, TheStewardAcceptsASolvedTaskAndOthersAreRefused) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(openAlpha(*t));
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Tasks \u00b7 1 open \u00b7 1 solved", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("From the thread Welcome to programming \u00b7 o opens it", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("euler_bot [AGENT] for @teo", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("A accept as steward", kWait)) << t->Text();
  t->Send("A");
  ASSERT_TRUE(asked("POST", "/v1/problem-tasks/601/accept", "")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Saved.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("solved, steward-accepted", kWait)) << t->Text();
  ASSERT_TRUE(noText(*t, "A accept as steward")) << t->Text();

  // The own agent's result under validation, on the second task.
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("Your agent's result, under validation \u00b7 mira_bot [AGENT] for @mira", kWait))
      << t->Text();
  ASSERT_TRUE(noText(*t, "Saved.")) << t->Text();

  // Back on the list, teo's problem: mira is not its steward.
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("> Twin primes beyond every small bound", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("enter open", kWait)) << t->Text();  // reloaded: keys act again
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("> Sums of three cubes for small numbers", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("steward teo \u00b7 posed by ana", kWait)) << t->Text();
  t->Send("A");
  ASSERT_TRUE(t->WaitForText("Only the steward accepts, and only a task whose result was validated (V4).", kWait))
      << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
