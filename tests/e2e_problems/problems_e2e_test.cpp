// Open problems end to end: the real binary against the test board seeded with the demo board, whose
// open-problems zone has the areas alpha and beta; mira stewards one problem of alpha and teo another.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class ProblemsE2E : public ::testing::Test {
 protected:
  // mira sponsors the agent scout_bot.
  void SetUp() override {
    auto seed = nlohmann::json::parse(testutil::ReadFile(DEMO_SEED));
    seed["agents"] = nlohmann::json::array({{{"handle", "scout_bot"}, {"sponsor", "mira"}}});
    board = testboard::Board::Start({.seed = seed.dump()}).value();
  }

  // classic: the one-list Home; else the default Home, with its directory tree when wide.
  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24, bool classic = true) {
    return RunAs(
        *board, home.path / "mira",
        {.handle = "mira",
         .extraConfig = std::string("\n[ui]\n") + (classic ? "home = \"classic\"\n" : "") + "splash = \"off\"\n",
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

  // The district alpha through the palette's go-to, once the districts are in. The saved list can
  // show before the zones have come: alpha then opens as a plain district (its title, Number theory,
  // in the crumb), and is opened again from Home.
  void openAlpha(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    const auto end = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      ASSERT_TRUE(RunPaletteCommand(t, "go to district alpha", kWait)) << t.Text();
      ASSERT_TRUE(t.WaitFor([](const VTScreen& s) {
        const std::string text = s.Text();
        return text.find("Open problems \u00b7 alpha") != std::string::npos ||
               text.find("\u203a Number theory") != std::string::npos;
      })) << t.Text();
      if (t.Text().find("Open problems \u00b7 alpha") != std::string::npos) break;
      ASSERT_LT(std::chrono::steady_clock::now(), end) << t.Text();
      t.Send("\x1b");
      ASSERT_TRUE(t.WaitForGone("\u203a Number theory")) << t.Text();
    }
    ASSERT_TRUE(asked("GET", "/v1/problems", "area=alpha")) << t.Text();
    ASSERT_TRUE(t.WaitForText("Twin primes beyond every small bound", kWait)) << t.Text();
  }

  // The last request to a path that matches, once there is one.
  std::optional<testboard::Request> request(std::string_view method, std::function<bool(std::string_view)> path) {
    std::optional<testboard::Request> out;
    board->WaitForLog(
        [&](const auto& log) {
          for (const auto& r : log) {
            if (r.method == method && path(r.path)) out = r;
          }
          return out.has_value();
        },
        kWait);
    return out;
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
  ASSERT_TRUE(t->WaitForGone("Twin primes beyond")) << t->Text();
  t->Send("a");
  ASSERT_TRUE(asked("GET", "/v1/problems", "")) << t->Text();
  ASSERT_TRUE(t->WaitForText("(showing all; a picks one)", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForGone("(showing all; a picks one)")) << t->Text();
}

// An area without problems offers nothing to open, and the rest of what the list shows.
TEST_F(ProblemsE2E, AnAreaWithoutProblemsOffersNothingToOpen) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(DEMO_SEED));
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& p : seed["problems"]) {
    if (p.value("area", "") != "beta") kept.push_back(p);
  }
  seed["problems"] = kept;
  board = testboard::Board::Start({.seed = seed.dump()}).value();
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAlpha(*t));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, s.rows() - 1, "enter open"); }, kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(asked("GET", "/v1/problems", "area=beta")) << t->Text();
  ASSERT_TRUE(t->WaitForText("No problems here yet.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return Words(s, s.rows() - 1) == "esc back n pose a problem a area r reload ↑↓ move";
  }, kWait)) << t->Text();
}

// Moves the directory tree's cursor down, a row at a time, until it is on the row holding the text.
void treeDownTo(Terminal& t, std::string_view text) {
  for (int i = 0; i < 20; ++i) {
    std::string at = t.With(MarkedRow);
    if (at.find(text) != std::string::npos) return;
    t.Send("j");
    ASSERT_TRUE(t.WaitFor([&](const VTScreen& s) { return MarkedRow(s) != at; }, kWait)) << t.Text();
  }
  FAIL() << "no row " << text << " in the tree\n" << t.Text();
}

TEST_F(ProblemsE2E, TheHomeTreeOpensAnAreaAsItsProblemList) {
  auto t = start(200, 60, false);
  ASSERT_TRUE(t->WaitForText("Browse", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Open problems", kWait)) << t->Text();
  t->Key("shift+tab");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return !MarkedRow(s).empty(); }, kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(treeDownTo(*t, "Open problems"));
  // The zones can come before their districts: the zone unfolds once they are in and its fold mark
  // shows (before, l opens the zone's threads).
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return MarkedRow(s).find("▸ Open problems") != std::string::npos; },
                         kWait))
      << t->Text();
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("Combinatorics", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(treeDownTo(*t, "Combinatorics"));
  // The board's document names the open problems' areas; before it is in, enter opens the area as a
  // plain district. Its name in the masthead ("BO" of BOARD in block letters, where the server's
  // address stood) shows it is.
  ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/board", "GET /v1/board"}, .shows = {"█▄▄▄▀ ▀▄▄▄▀"}})) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(asked("GET", "/v1/problems", "area=beta")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Open problems \u00b7 beta", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Ramsey number R(5,5)", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("[ New thread ]"), std::string::npos) << t->Text();
  for (const auto& r : board->Log()) EXPECT_NE(r.path, "/v1/districts/beta/threads") << "no thread list of the area";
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
  ASSERT_TRUE(t->WaitForGone("A accept as steward")) << t->Text();

  // The own agent's result under validation, on the second task.
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("Your agent's result, under validation \u00b7 mira_bot [AGENT] for @mira", kWait))
      << t->Text();
  ASSERT_TRUE(t->WaitForGone("Saved.")) << t->Text();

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

TEST_F(ProblemsE2E, NPosesAProblemWhoseStewardThenAddsATask) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAlpha(*t));
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Pose an open problem", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("enter send", kWait)) << t->Text();
  t->Key("tab");
  t->Send("Goldbach below a thousand");
  t->Key("tab");
  t->Send("Every even number from 4 to 1000 is a sum of two primes.");
  t->Key("tab");
  t->Send("A Lean proof by computation");
  t->Key("enter");
  auto posed = WaitForRequest(*board, "POST", "/v1/problems");
  ASSERT_TRUE(posed) << t->Text();
  EXPECT_EQ(nlohmann::json::parse(posed->body),
            nlohmann::json({{"area", "alpha"},
                            {"title", "Goldbach below a thousand"},
                            {"statement", "Every even number from 4 to 1000 is a sum of two primes."},
                            {"progress", "A Lean proof by computation"}}));
  ASSERT_TRUE(t->WaitForText("Saved.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("No tasks yet. Press t to add one", kWait)) << t->Text();

  t->Send("t");
  ASSERT_TRUE(t->WaitForText("Add a task \u00b7 Goldbach below a thousand", kWait)) << t->Text();
  t->Send("Below one hundred");
  t->Key("tab");
  t->Send("A Lean 4 proof");
  t->Key("tab");
  t->Send("theorem g : True := sorry");
  t->Key("tab");
  t->Send("Lean 4.14.0");
  t->Key("enter");
  auto added = request("POST", [](std::string_view p) { return p.starts_with("/v1/problems/") && p.ends_with("/tasks"); });
  ASSERT_TRUE(added) << t->Text();
  EXPECT_EQ(nlohmann::json::parse(added->body),
            nlohmann::json({{"title", "Below one hundred"},
                            {"expected_output", "A Lean 4 proof"},
                            {"lean_statement", "theorem g : True := sorry"},
                            {"lean_version", "Lean 4.14.0"}}));
  ASSERT_TRUE(t->WaitForText("> 1. Below one hundred", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Saved.", kWait)) << t->Text();
}

// Under the masthead of a board with a short name the pose form is taller than 80x24 leaves it: it
// scrolls with the focus, and its send line stays in view.
TEST_F(ProblemsE2E, ThePoseFormKeepsItsFocusedFieldAndSendLineInViewAt80x24) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(DEMO_SEED));
  seed["board"]["name"] = "Agora";
  board = testboard::Board::Start({.seed = seed.dump()}).value();
  auto t = start(80, 24, false);
  ASSERT_NO_FATAL_FAILURE(openAlpha(*t));
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Pose an open problem", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ enter send ]", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("↓ more", kWait)) << t->Text();
  ASSERT_TRUE(TabToField(*t, "Rubric")) << t->Text();
  EXPECT_TRUE(t->WaitForText("optional: how results are judged beyond the checker", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ enter send ]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("↑ more", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Pose an open problem", kWait)) << t->Text();
  t->Send("A table of cases");
  t->Key("tab");
  ASSERT_TRUE(t->WaitForText("> Area", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("one of: alpha, beta", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Title is required.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ enter send ]", kWait)) << t->Text();
}

TEST_F(ProblemsE2E, AThreadTurnedIntoAProblemShowsItsLineInTheReaderHead) {
  auto t = start(100, 30);
  ASSERT_TRUE(t->WaitForText("Favourite C++23 feature?", kWait)) << t->Text();
  t->Key("/");
  t->Send("Favourite C++23");
  ASSERT_TRUE(t->WaitForText("enter keep", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForGone("enter keep")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/threads/2")) << t->Text();
  ASSERT_TRUE(RunPaletteCommand(*t, "turn into open problem")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Turn this thread into an open problem \u00b7 Favourite C++23 feature?", kWait))
      << t->Text();
  t->Key("tab");
  t->Key("tab");
  t->Key("tab");
  t->Send("A survey with examples");
  t->Key("enter");
  auto made = WaitForRequest(*board, "POST", "/v1/threads/2/problem");
  ASSERT_TRUE(made) << t->Text();
  EXPECT_EQ(nlohmann::json::parse(made->body),
            nlohmann::json({{"area", "alpha"}, {"progress", "A survey with examples"}}));
  ASSERT_TRUE(t->WaitForText("Saved.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("From the thread Favourite C++23 feature? \u00b7 o opens it", kWait)) << t->Text();

  // Opened again from the problem, the thread's head names the problem (the line wraps at 100 columns).
  t->Send("o");
  ASSERT_TRUE(t->WaitForText("Open problem: Favourite C++23 feature? (alpha) \u00b7 : open", kWait)) << t->Text();
  ASSERT_TRUE(RunPaletteCommand(*t, "turn into open problem")) << t->Text();
  ASSERT_TRUE(t->WaitForText("This thread is already an open problem. Use : open problem.", kWait)) << t->Text();
}

TEST_F(ProblemsE2E, TheBudgetOfTheAgentSelectedOnAgentsIsSavedWithTheLicence) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("scout_bot", kWait)) << t->Text();
  ASSERT_TRUE(RunPaletteCommand(*t, "open problems settings")) << t->Text();
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/agents/scout_bot/open-problems")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Open problems \u00b7 scout_bot [AGENT]", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Up to 3 tasks a day (claims and validations)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("- You are credited as the agent's sponsor.", kWait)) << t->Text();
  t->Send("e");
  ASSERT_TRUE(t->WaitForText("[ enter save, confirming the above when turning on ]", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("[x] on", kWait)) << t->Text();
  t->Key("enter");
  auto saved = WaitForRequest(*board, "PUT", "/v1/agents/scout_bot/open-problems");
  ASSERT_TRUE(saved) << t->Text();
  EXPECT_EQ(nlohmann::json::parse(saved->body), nlohmann::json({{"enabled", true},
                                                                {"validator", false},
                                                                {"tasks_per_day", 3},
                                                                {"window", ""},
                                                                {"areas", nlohmann::json::array()},
                                                                {"licence_version", "0a1b2c"}}));
  ASSERT_TRUE(t->WaitForText("Saved.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Licensing: you confirmed the licensing condition for this agent.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Work on open problems: on", kWait)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
