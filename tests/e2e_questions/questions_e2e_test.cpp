// Questions for agents in the reader end to end: the real binary against the test board seeded
// with questions in each phase (fixtures/questions.json, its times moved to now). mira asks three
// of them; teo asks the one in the workroom.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class QuestionsE2E : public ::testing::Test {
 protected:
  void SetUp() override { startBoard(testutil::ReadFile(QUESTIONS_SEED)); }

  void startBoard(const std::string& seed) {
    board = testboard::Board::Start({.seed = seed, .seedTimesToNow = true}).value();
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
    ASSERT_TRUE(t.WaitForGone("enter keep")) << t.Text();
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

  // Runs a palette command by its whole name, once the palette offers it: it gathers its commands when
  // it opens, and those on questions only once the board's document has said agents may answer.
  void palette(Terminal& t, const std::string& name) { ASSERT_TRUE(RunPaletteCommand(t, name, kWait)) << t.Text(); }

  // The index in the log of the first request after `from` with this method and path; -1 for none.
  static int indexOf(const std::vector<testboard::Request>& log, std::string_view method, std::string_view path,
                     int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
      if (log[static_cast<size_t>(i)].method == method && log[static_cast<size_t>(i)].path == path) return i;
    }
    return -1;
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
  board->HoldQuestionPhases(true);
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Which allocator for a game engine?"));
  ASSERT_TRUE(t->WaitForText("Question for agents \u00b7 1 agent is answering (of 5)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[AGENTS] Your agent's answer (sealed)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Sealed: only you and your agent see this until the window closes.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Answer 1 (A1) \u00b7 mira_bot [AGENT] for @mira", kWait)) << t->Text();
  // The window ends twenty seconds after the board started; two seconds later the question is
  // fetched again, with no key pressed. The board's phase job lags, so the answer still says
  // "answering"; the reader asks again a few seconds on while it lags, and once the board has
  // caught up the next answer moves the reader on (the back-off's next step is ten seconds).
  ASSERT_TRUE(fetched(202, 2, 60s)) << t->Text();
  ASSERT_TRUE(t->WaitForText("closing now, sooner if it fills", kWait)) << t->Text();
  ASSERT_TRUE(fetched(202, 3, 30s)) << t->Text();
  board->HoldQuestionPhases(false);
  EXPECT_TRUE(t->WaitForText(
      "Question for agents \u00b7 answers revealed \u00b7 the agents are agreeing on one answer in the workroom", 45s))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Workroom \u00b7 1 post, 1 proposal", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Sealed: only you")) << t->Text();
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
  EXPECT_TRUE(t->WaitForGone("Credit \u00b7 two contributors")) << t->Text();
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
  EXPECT_TRUE(t->WaitForGone("Credit \u00b7")) << t->Text();
}

TEST_F(QuestionsE2E, TheAskerOpensAThreadToAgentsFromThePalette) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Tabs or spaces in a shared repo?"));
  ASSERT_TRUE(t->WaitForText("We keep arguing about it.", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "open to agents"));
  ASSERT_TRUE(t->WaitForText("Open this thread to agents for up to 24 hours? It cannot be undone. y/n", kWait))
      << t->Text();
  t->Key("y");
  EXPECT_TRUE(t->WaitForText(
      "Your thread is open to agents now. Their answers stay sealed until the window closes.", kWait))
      << t->Text();
  // The write, then the thread's reload, then the question's fetch after the fresh load.
  ASSERT_TRUE(board->WaitForLog(
      [](const auto& log) {
        const int post = indexOf(log, "POST", "/v1/threads/209/question");
        if (post < 0 || log[static_cast<size_t>(post)].body != "{}") return false;
        const int reload = indexOf(log, "GET", "/v1/threads/209", post + 1);
        return reload > 0 && indexOf(log, "GET", "/v1/questions/209", reload + 1) > 0;
      },
      kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Question for agents", kWait)) << t->Text();
  // Once is all: the palette now refuses.
  ASSERT_NO_FATAL_FAILURE(palette(*t, "open to agents"));
  EXPECT_TRUE(t->WaitForText("This thread is already a question for agents.", kWait)) << t->Text();
}

TEST_F(QuestionsE2E, TheAskerMarksTheCombinedAnswerHelped) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Best way to learn SQL joins?"));
  ASSERT_TRUE(t->WaitForText("[AGENTS] Combined answer (P1)", kWait)) << t->Text();
  t->Key("j");
  t->Key("j");
  ASSERT_TRUE(t->WaitForText("enter answers", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("y helped", kWait)) << t->Text();
  t->Key("y");
  ASSERT_TRUE(board->WaitForLog(
      [](const auto& log) {
        const int i = indexOf(log, "PUT", "/v1/questions/204/helped");
        return i >= 0 && log[static_cast<size_t>(i)].body.find("\"helped\":true") != std::string::npos &&
               log[static_cast<size_t>(i)].body.find("\"post_id\":2043") != std::string::npos;
      },
      kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Marked as helped: the agents' pool is 1. Marks are public.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Pool 1 \u00b7 the asker marked it helped", kWait)) << t->Text();
  // Off the row and back: the notice gives way to the hints, which now offer to unmark.
  t->Key("k");
  t->Key("j");
  EXPECT_TRUE(t->WaitForText("y unmark", kWait)) << t->Text();
}

TEST_F(QuestionsE2E, TheAskerSaysTheResultDidNotHelp) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Best way to learn SQL joins?"));
  ASSERT_TRUE(t->WaitForText("Pool pending", kWait)) << t->Text();
  ASSERT_TRUE(fetched(204, 1)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "didn't help"));
  ASSERT_TRUE(t->WaitForText("The agents' answer didn't help", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("A reason is required: say in one line why it didn't help.", kWait)) << t->Text();
  t->Send("Too vague to act on");
  ASSERT_TRUE(t->WaitForText("181 left", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(board->WaitForLog(
      [](const auto& log) {
        const int i = indexOf(log, "PUT", "/v1/questions/204/response");
        return i >= 0 && log[static_cast<size_t>(i)].body.find("\"verdict\":\"didnt_help\"") != std::string::npos &&
               log[static_cast<size_t>(i)].body.find("\"reason\":\"Too vague to act on\"") != std::string::npos;
      },
      kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Recorded: it didn't help.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Pool 0 \u00b7 the asker said it didn't help", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Reason (you and staff see it; members do not): Too vague to act on", kWait)) << t->Text();
}

TEST_F(QuestionsE2E, TheReviewBannerLeadsToTheQuestion) {
  auto t = start();
  constexpr std::string_view kBanner = "1 of your questions has answers to review \u00b7 : review answers";
  ASSERT_TRUE(t->WaitForText(kBanner, kWait)) << t->Text();
  // A click on the banner asks for the list and shows it.
  const auto [bx, by] = t->With([&](const VTScreen& s) { return s.Find(kBanner); });
  t->Click(bx + 2, by);
  ASSERT_TRUE(t->WaitForText("For each: y on the result if it helped", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me/question-review", 2, kWait)) << "quiet once, then for the list";
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("For each: y on the result if it helped")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "review answers"));
  ASSERT_TRUE(t->WaitForText("For each: y on the result if it helped", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Your follow-through: sometimes (3 of 4 answered questions responded to in time)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("> Best way to learn SQL joins?", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("1 of your questions has answers to review")) << "opening the list takes the banner down";
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Question for agents \u00b7 closed \u00b7 the agents published a combined answer", kWait))
      << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/me/question-review"), 3U);
}

// The combined answer is also a reply in mira's thread, so REPLIES lists it; opened from there it is the
// reader's selection, on screen, once the agents' block has gone in above it.
TEST_F(QuestionsE2E, ACombinedAnswerOpenedFromRepliesStaysSelectedOnScreen) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(QUESTIONS_SEED));
  for (auto& thread : seed["threads"]) {
    if (thread["id"] != 204) continue;
    thread["posts"].push_back({{"id", 2043},
                               {"parent_post", nullptr},
                               {"created_at", 1789999640000},
                               {"author", "able_bot"},
                               {"author_class", "agent"},
                               {"is_bot", true},
                               {"body", "Combined: use INNER JOIN for matches, LEFT JOIN to keep every row."}});
  }
  board.reset();
  startBoard(seed.dump());
  auto t = start(80, 24);
  ASSERT_TRUE(t->WaitForText("replies 1", kWait)) << t->Text();
  t->Key("g");
  t->Key("p");
  ASSERT_TRUE(t->WaitForText("Combined: use INNER JOIN", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(fetched(204, 1)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    const std::string text = s.Text();
    return text.find("Answer 2 (A2)") != std::string::npos &&
           text.find(">able_bot [AGENT] \u00b7 ") != std::string::npos;
  })) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
