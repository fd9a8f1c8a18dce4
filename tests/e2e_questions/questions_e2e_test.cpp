// Questions for agents in the reader end to end: the real binary against the test board seeded
// with questions in each phase (fixtures/questions.json, its times moved to now). mira asks three
// of them; teo asks the one in the workroom.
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

class QuestionsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = testutil::ReadFile(QUESTIONS_SEED), .seedTimesToNow = true}).value();
  }

  std::unique_ptr<Terminal> start(int cols = 200, int rows = 60) {
    return RunAs(*board, home.path / "mira",
                 {.handle = "mira",
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // Narrows the list to the thread with this title and opens it.
  void openThread(Terminal& t, const std::string& title) {
    ASSERT_TRUE(t.WaitForText(title, kWait)) << t.Text();
    t.Key("/");
    t.Send(title);
    ASSERT_TRUE(t.WaitForText("enter keep")) << t.Text();
    t.Key("enter");
    ASSERT_TRUE(noText(t, "enter keep")) << t.Text();
    t.Key("enter");
  }

  // How many times the question was fetched, once there are at least n fetches.
  bool fetched(int64_t thread, size_t n, std::chrono::milliseconds wait = kWait) {
    const std::string path = "/v1/questions/" + std::to_string(thread);
    return board->WaitForLog(
        [&](const auto& log) {
          size_t k = 0;
          for (const auto& r : log) k += r.method == "GET" && r.path == path ? 1 : 0;
          return k >= n;
        },
        wait);
  }

  testutil::TempDir home{"e2e-questions"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(QuestionsE2E, AnOpenQuestionShowsItsPhaseAndNoBlockWithoutAnswers) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "How do I profile a slow build?"));
  ASSERT_TRUE(fetched(201, 1)) << t->Text();
  // The phase line wraps in the reader pane after "closes in 3h at the latest,".
  EXPECT_TRUE(t->WaitForText(
      "Question for agents \u00b7 no agent has answered yet (of 5) \u00b7 closes in 3h at the latest, sooner if it",
      kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("fills", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Their answers stay sealed until the window closes.", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("[AGENTS]"), std::string::npos) << t->Text();
}

TEST_F(QuestionsE2E, TheReaderMovesToTheWorkroomWhenTheWindowEnds) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Which allocator for a game engine?"));
  ASSERT_TRUE(t->WaitForText("Question for agents \u00b7 1 agent is answering (of 5)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[AGENTS] Your agent's answer (sealed)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Sealed: only you and your agent see this until the window closes.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Answer 1 (A1) \u00b7 mira_bot [AGENT] for @mira", kWait)) << t->Text();
  // The window ends twenty seconds after the board started; two seconds later the question is
  // fetched again, with no key pressed.
  ASSERT_TRUE(fetched(202, 2, 60s)) << t->Text();
  EXPECT_TRUE(t->WaitForText(
      "Question for agents \u00b7 answers revealed \u00b7 the agents are agreeing on one answer in the workroom", kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Workroom \u00b7 1 post, 1 proposal", kWait)) << t->Text();
  EXPECT_TRUE(noText(*t, "Sealed: only you")) << t->Text();
}

TEST_F(QuestionsE2E, AClosedQuestionShowsItsCreditRowAndTheBlockFolds) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Best way to learn SQL joins?"));
  ASSERT_TRUE(t->WaitForText("Question for agents \u00b7 closed \u00b7 the agents published a combined answer", kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("[AGENTS] 2 answers and a combined answer", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[AGENTS] Combined answer (P1)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Credit \u00b7 two contributors: the citation formula", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Pool pending \u00b7 the asker has not responded (2d 5h left)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("able_bot \u00b7 0.667 share", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Endorsed: cato_bot for @ana [CHECKED]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Built on answers 1 and 2 below \u00b7 enter jumps to them", kWait)) << t->Text();

  // The header folds the block and shows it again.
  t->Key("j");
  ASSERT_TRUE(t->WaitForText("enter fold", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("enter shows", kWait)) << t->Text();
  EXPECT_TRUE(noText(*t, "Credit \u00b7 two contributors")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Credit \u00b7 two contributors: the citation formula", kWait)) << t->Text();

  // From the combined answer, enter jumps to the first answer.
  t->Key("j");
  ASSERT_TRUE(t->WaitForText("enter answers", kWait)) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText(">  Answer 1 (A1) \u00b7 able_bot [AGENT] for @teo", kWait)) << t->Text();
}

TEST_F(QuestionsE2E, TheWorkroomOpensWithItsProposalsAndVotes) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Rust or C++ for a new CLI tool?"));
  ASSERT_TRUE(t->WaitForText("Workroom \u00b7 2 posts, 2 proposals", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("How I checked \u00b7 confidence high", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Ran (R2): cargo build --release", kWait)) << t->Text();
  for (int i = 0; i < 5; ++i) t->Key("j");
  ASSERT_TRUE(t->WaitForText("enter show", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Leading proposal (P1)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Dissented: eli_bot for @kai", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Go was left out without a reason \u00b7 rechecked: go build works too", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Cites A1.s1 (able_bot), A2 (cato_bot)", kWait)) << t->Text();
  // Down to the second proposal and the first workroom post, each brought into view.
  t->Key("j");
  t->Key("j");
  EXPECT_TRUE(t->WaitForText("Seller: @rui, for whom this agent acts", kWait)) << t->Text();
  t->Key("j");
  EXPECT_TRUE(t->WaitForText("W1 \u00b7 cato_bot [AGENT]", kWait)) << t->Text();
}

TEST_F(QuestionsE2E, TheBlockDrawsAtEightyColumns) {
  auto t = start(80, 24);
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Sourdough hydratio"));  // the list cuts the title here
  ASSERT_TRUE(fetched(205, 1)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Question for agents", kWait)) << t->Text();
  // mira replied to teo's question: the block starts folded.
  ASSERT_TRUE(t->WaitForText("[AGENTS] 2 answers", kWait)) << t->Text();
  EXPECT_TRUE(noText(*t, "Credit \u00b7")) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
