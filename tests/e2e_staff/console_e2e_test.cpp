// The staff console end to end: the real binary as board_team (role "sysop") against the demo board,
// whose staff queue holds review #501 of post #4 (teo's "Ranges, easily." in thread #2).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "e2e/board_member.hpp"
#include "e2e_staff/staff_e2e.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Every "…" on the row ends an item that keeps at least four letters of its own before it.
bool cutsReadably(std::string_view row) {
  constexpr std::string_view cut = "\u2026", dot = " \u00b7 ";
  for (size_t at = row.find(cut); at != std::string_view::npos; at = row.find(cut, at + cut.size())) {
    std::string_view item = row.substr(0, at);
    if (size_t d = item.rfind(dot); d != std::string_view::npos) item.remove_prefix(d + dot.size());
    if (std::ranges::count_if(item, [](char c) { return c != ' '; }) < 4) return false;
  }
  return true;
}

// SUBNUVRELS at 100x30 in the default layout: the line under a queued subnuvrel fits item by item,
// its screening an item of its own rather than a fragment of its state.
TEST_F(StaffE2E, AQueuedSubnuvrelsLineFitsItemByItem) {
  auto t = RunAs(*board, home.path / "board_team", {.handle = "board_team", .terminal = {.cols = 100, .rows = 30}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Send("\x1b[Z");  // shift+tab
  ASSERT_TRUE(t->WaitForText("s/cpp-jobs", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    const int y = s.Find("s/cpp-jobs").second;
    if (y < 0 || y + 1 >= s.rows()) return false;
    std::string under = s.Row(y + 1);
    while (under.ends_with(' ') || under.ends_with("\u2502")) under.resize(under.find_last_not_of(" \u2502") + 1);
    // The state whole, then the screening whole, cut readably or left out: never "pending…".
    const bool fits = under.ends_with("pending") || under.find("pending \u00b7 scre") != std::string::npos;
    return under.find("by mira") != std::string::npos && fits && cutsReadably(under) && BareEllipsisRow(s).empty();
  }, kWait)) << t->Text();
}

// The console's loads as the board saw them, in order.
std::vector<std::string> sysopGets(const std::vector<testboard::Request>& log) {
  std::vector<std::string> out;
  for (const auto& r : log) {
    if (r.method == "GET" && r.path.starts_with("/v1/sysop/")) out.push_back(r.path);
  }
  return out;
}

class StaffConsoleE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  // A folder of its own for each run of the handle in one test.
  std::unique_ptr<Terminal> start(std::string handle = "board_team", int cols = 80, int rows = 24) {
    auto t = RunAs(*board, home.path / (handle + "-" + std::to_string(++runs)),
                   {.handle = handle,
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    if (handle == "board_team") {
      EXPECT_TRUE(t->WaitForText("Your feed is empty.", kWait)) << t->Text();
    }
    return t;
  }

  testutil::TempDir home{"e2e-staff-console"};
  int runs = 0;
  std::unique_ptr<testboard::Board> board;
};

TEST_F(StaffConsoleE2E, HidesAReportedPost) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, " QUEUE "));
  ASSERT_TRUE(t->WaitForText("#501 post #4", kWait)) << t->Text();
  ASSERT_TRUE(board->WaitForLog(
      [](const auto& log) {
        const std::vector<std::string> gets = sysopGets(log);
        return std::set<std::string>(gets.begin(), gets.end()).size() >= 5;
      },
      kWait));
  // One batch: they run side by side, so the board may see them in any order (and again, when the
  // account's answer comes after the console opened).
  const std::vector<std::string> gets = sysopGets(board->Log());
  EXPECT_THAT(std::set<std::string>(gets.begin(), gets.end()),
              ::testing::UnorderedElementsAre("/v1/sysop/queue", "/v1/sysop/appeals", "/v1/sysop/agents-posting",
                                              "/v1/sysop/after-reviews", "/v1/sysop/subnuvrels/queue"));

  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("#601 teo", kWait)) << t->Text() << "APPEALS";
  t->Send("\x1b[Z");  // shift+tab
  ASSERT_TRUE(t->WaitForText("#501 post #4", kWait)) << t->Text();

  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Open the review first (enter), then act on it.", kWait)) << t->Text();

  t->Send("\r");
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/sysop/reviews/501", kWait));
  ASSERT_TRUE(t->WaitForText("Review #501", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> #4 teo: Ranges, easily.", kWait)) << t->Text() << "the thread's context";
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/threads/2", kWait));

  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Review #501: post #4 by teo", kWait)) << t->Text();
  t->Send("h");
  ASSERT_TRUE(t->WaitForText("Which rule?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> 1. No disruption", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Hide post #4 by teo under rule 1: No disruption? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Post hidden.", kWait)) << t->Text();
  auto decide = WaitForRequest(*board, "POST", "/v1/sysop/reviews/501/decide", kWait);
  ASSERT_TRUE(decide);
  EXPECT_EQ(nlohmann::json::parse(decide->body), nlohmann::json::parse(R"({"outcome":"hide","rule_id":1,"note":""})"));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("#501 post #4") == std::string::npos; }, kWait))
      << t->Text() << "the row is gone after the reload";
  EXPECT_TRUE(t->WaitForText("#502 message #77", kWait)) << t->Text();
}

TEST_F(StaffConsoleE2E, DecidesAnAppealAndConfirmsASubnuvrel) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("#601 teo", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Appeal #601 by teo", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("It was on topic.", kWait)) << t->Text();
  t->Send("a");
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Uphold: the action stands. hid post #4 (appeal #601 by teo)? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Appeal upheld.", kWait)) << t->Text();
  auto appeal = WaitForRequest(*board, "POST", "/v1/sysop/appeals/601/decide", kWait);
  ASSERT_TRUE(appeal);
  EXPECT_EQ(nlohmann::json::parse(appeal->body)["decision"], "upheld");
  EXPECT_TRUE(t->WaitForText("There are no pending appeals.", kWait)) << t->Text();

  t->Send("\x1b[Z");
  t->Send("\x1b[Z");
  ASSERT_TRUE(t->WaitForText("s/cpp-async \u00b7 Async C++", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("a or enter acts on it.", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Subnuvrel s/cpp-async: Async C++", kWait)) << t->Text();
  t->Send("c");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Confirm s/cpp-async: it goes live for everyone? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Subnuvrel confirmed.", kWait)) << t->Text();
  auto review = WaitForRequest(*board, "POST", "/v1/sysop/subnuvrels/cpp-async/review", kWait);
  ASSERT_TRUE(review);
  EXPECT_EQ(nlohmann::json::parse(review->body)["decision"], "confirm");
}

// A decision whose answer outlasts the network limit: the member stops waiting (esc) and opens a
// review; when the decision's answer comes, the review stays open and the notice names the appeal.
TEST_F(StaffConsoleE2E, ADecisionAnsweredLateLeavesTheReviewOpenedSince) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Key("tab");
  ASSERT_TRUE(t->WaitForText("#601 teo", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Appeal #601 by teo", kWait)) << t->Text();
  t->Key("a");
  ASSERT_TRUE(t->WaitForText("u uphold  r restore  esc cancel", kWait)) << t->Text() << "the chooser's hints";
  t->Key("u");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Uphold: the action stands.", kWait)) << t->Text();

  // Every answer comes within the network limit, but together they outlast it: the token is refused
  // late, the client signs in again, late too, and sends the decision again, answered late.
  const std::string decide = "/v1/sysop/appeals/601/decide";
  board->AddFault(
      testboard::Fault::Refuse(401, "token_expired", "sign in again").On("POST", decide).After(5s).Times(1));
  board->AddFault(testboard::Fault::Delay(6s).On("POST", "/v1/auth/verify").Times(1));
  board->AddFault(testboard::Fault::Delay(6s).On("POST", decide).Times(1));
  const std::size_t appealLoads = board->Count("GET", "/v1/sysop/appeals");
  t->Key("y");
  ASSERT_TRUE(board->WaitForCount("POST", decide, 2, 30s)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Stopped waiting for the server.", kWait)) << t->Text();
  t->Key("shift+tab");
  ASSERT_TRUE(t->WaitForText("#501 post #4", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Review #501", kWait)) << t->Text();

  ASSERT_TRUE(t->WaitForText("Appeal #601: Appeal upheld.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("> #4 teo: Ranges, easily.", kWait)) << t->Text() << "the review stays open";
  EXPECT_NE(t->Text().find("Review #501"), std::string::npos) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/sysop/appeals", appealLoads + 1, kWait)) << "the lists reload";
}

// The opened review's thread context at 80x24, 100x30 and 200x60: a context line cut short keeps
// four letters of the word it cuts ("saddle…", never "saddle f…").
TEST_F(StaffConsoleE2E, TheThreadsContextLinesCutReadably) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(DEMO_SEED));
  for (auto& th : seed["threads"]) {
    if (th["id"] != 2) continue;
    th["posts"][0]["body"] =
        "Compiler recipe with the saddle flags: build once with the sanitizers, then profile the slow unit and keep "
        "the config comments short, so that the scroll gauge and the bus bridge read well on every terminal size.";
  }
  board = testboard::Board::Start({.seed = seed.dump()}).value();
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("> #4 teo: Ranges, easily.", kWait)) << t->Text();
  // Every "…" on the context line of post #3 ends a word that keeps at least four letters.
  auto readable = [](const VTScreen& s) {
    const auto [x, y] = s.Find("#3 mira: Compiler");
    if (y < 0) return false;
    std::string row = s.Row(y, x, s.cols());
    row = row.substr(0, row.find("\u2502"));  // up to the pane's edge
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.ends_with("\u2026")) return row.ends_with("terminal size.");
    const std::string before = row.substr(0, row.size() - std::string_view("\u2026").size());
    return before.size() - before.find_last_of(' ') - 1 >= 4;
  };
  EXPECT_TRUE(t->WaitFor(readable, kWait)) << t->Text();
  for (auto [cols, rows] : {std::pair{100, 30}, std::pair{200, 60}}) {
    t->Resize(cols, rows);
    EXPECT_TRUE(t->WaitFor([&](const VTScreen& s) { return s.cols() == cols && readable(s); }, kWait))
        << cols << "x" << rows << "\n" << t->Text();
  }
}

// An appeal against a suspension on the ladder, at every width from 80 to 200 columns: under the
// appellant the action's words and its length stay whole, and its ladder step is whole or not shown
// ("(ladder step 1…" and "(ladder…" never).
TEST_F(StaffConsoleE2E, AnAppealedSuspensionShowsItsLadderStepWholeOrNotAtAll) {
  board->AddFault(testboard::Fault::Reply(200, R"({"appeals": [{"id": 611, "mod_action_id": 44, "appellant": "cyd",
      "statement": "I only quoted the rules back at them.", "created_at": 1767225600000,
      "action": {"id": 44, "action": "suspend", "actor": "board_team", "actor_class": "member", "target_user": "cyd",
                 "rule_id": 1, "duration_seconds": 86400, "ladder_step": 1, "ladder_steps": 3,
                 "created_at": 1767225600000}}]})")
                      .On("GET", "/v1/sysop/appeals*"));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("#611 cyd", kWait)) << t->Text();
  constexpr std::string_view words = "suspended cyd for 1d", step = " (ladder step 1 of 3)";
  // The line under the appellant, up to the pane's edge: the words, then the step whole or nothing of
  // it, then the statement after a dot.
  auto under = [](const VTScreen& s) {
    const auto rows = ListPaneRows(s);
    const int y = s.Find("#611 cyd").second;
    std::string line = y >= 0 && y + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(y + 1)] : "";
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  };
  auto whole = [&](const std::string& line, bool wide) {
    if (!line.starts_with(words)) return false;
    std::string_view rest = std::string_view(line).substr(words.size());
    if (rest.starts_with(step)) {
      rest.remove_prefix(step.size());
    } else if (wide) {
      return false;
    }
    return rest.empty() || rest.starts_with(" \u00b7 I only");
  };
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}, {120, 40}, {150, 40}, {200, 60}}) {
    t->Resize(cols, rows);
    EXPECT_TRUE(t->WaitFor(
        [&](const VTScreen& s) {
          return s.cols() == cols && whole(under(s), cols == 200) && BareEllipsisRow(s).empty();
        },
        kWait))
        << cols << "x" << rows << ": " << t->With(under) << "\n"
        << t->Text();
  }
}

TEST_F(StaffConsoleE2E, LooksUpAnAccount) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
  t->Send("\t");
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("Enter a handle and press enter.", kWait)) << t->Text();
  t->Send("Teo");
  t->Send("\r");
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/users/Teo", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Member since", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Act on Teo", kWait)) << t->Text();
  t->Send("t");
  ASSERT_TRUE(t->WaitForText("New trust level", kWait)) << t->Text();
  t->Send("2\r\r");
  ASSERT_TRUE(t->WaitForText("Set the trust level of Teo to 2? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Trust level set.", kWait)) << t->Text();
  auto trust = WaitForRequest(*board, "POST", "/v1/sysop/users/Teo/trust", kWait);
  ASSERT_TRUE(trust);
  EXPECT_EQ(nlohmann::json::parse(trust->body), nlohmann::json::parse(R"({"level":2,"note":""})"));
  t->Send("\r");
  t->Send("nobody");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("There is no such person.", kWait)) << t->Text();
}

// The sentences of USERS read whole in the narrow list pane, and the tab row says that tabs lie
// beyond its right end.
TEST_F(StaffConsoleE2E, TheNarrowConsoleSaysItsSentencesWholeAndShowsTabsBeyond) {
  for (const auto& [cols, rows] : {std::pair{80, 24}, std::pair{120, 40}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    auto t = start("board_team", cols, rows);
    ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
    auto says = [&](const std::string& sentence) {
      return t->WaitFor([&](const VTScreen& s) { return ListPaneWords(s).find(sentence) != std::string::npos; }, kWait);
    };
    if (cols == 80) {
      const bool beyond = t->WaitFor(
          [](const VTScreen& s) {
            const auto [x, y] = s.Find(" QUEUE ");
            return y >= 0 && ListPaneRows(s)[static_cast<size_t>(y)].ends_with("\u203a");
          },
          kWait);
      EXPECT_TRUE(beyond) << t->Text();
    }
    t->Send("\t");
    t->Send("\t");
    EXPECT_TRUE(says("Enter a handle and press enter. esc stops typing.")) << t->Text();
    t->Send("teo\r");
    ASSERT_TRUE(t->WaitForText("Member since", kWait)) << t->Text();
    EXPECT_TRUE(says("Press a to suspend, unsuspend, ban, unban or set trust.")) << t->Text();
  }
}

TEST_F(StaffConsoleE2E, MemberIsRefusedAndLostAccessCloses) {
  {
    auto t = start("mira");
    const auto before = std::ranges::count_if(board->Log(), [](const auto& r) { return r.path == "/v1/me"; });
    t->Send("g");
    t->Send("s");
    ASSERT_TRUE(t->WaitForText("Not available.", kWait)) << t->Text();
    EXPECT_TRUE(board->WaitForCount("GET", "/v1/me", static_cast<std::size_t>(before) + 1, kWait));
  }
  board->AddFault(testboard::Fault::Refuse(403, "sysop_only", "only staff may do this")
                      .On("GET", "/v1/sysop/after-reviews")
                      .Times(1));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(
      openStaffConsole(*t, *board, "You no longer have sysop access. The sysop screen has closed."));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find(" QUEUE ") == std::string::npos; }, kWait))
      << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
