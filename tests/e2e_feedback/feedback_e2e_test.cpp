// The feedback district end to end: the real binary against the test board seeded with the demo board
// and the feedback district (feedback.json), where ana filed a bug report that mira may confirm.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// The demo board with the feedback district's areas and threads added.
std::string feedbackSeed() {
  json demo = json::parse(testutil::ReadFile(DEMO_SEED));
  const json more = json::parse(testutil::ReadFile(FEEDBACK_SEED));
  for (const auto& d : more["districts"]) demo["districts"].push_back(d);
  for (const auto& t : more["threads"]) demo["threads"].push_back(t);
  return demo.dump();
}

class FeedbackE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = feedbackSeed()}).value(); }

  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    return RunAs(
        *board, home.path / "mira",
        {.handle = "mira",
         .extraConfig = std::string("\n[ui]\n") + (classic ? "home = \"classic\"\n" : "") + "splash = \"off\"\n",
         .terminal = {.cols = cols, .rows = rows}});
  }

  void openFeedback(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    ASSERT_TRUE(RunPaletteCommand(t, "go to district feedback")) << t.Text();
    // The district opens on its nuvrels; the first row lists all of its threads.
    ASSERT_TRUE(t.WaitForText("Bug reports", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("B report bug", kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("Screen flickers when the window shrinks", kWait)) << t.Text();
  }

  void openReport(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(openFeedback(t));
    t.Send("\r");  // the report is the list's newest thread
    ASSERT_TRUE(t.WaitForText("No confirmations yet.", kWait)) << t.Text();
  }

  // B on the list: the form given a title and what happened, reviewed and posted.
  void fileReport(Terminal& t, std::string_view title, std::string_view happened) {
    t.Send("B");
    ASSERT_TRUE(t.WaitForText("Security problems go privately to", kWait)) << t.Text();
    t.Send(title);
    t.Send("\t");
    t.Send(happened);
    t.Send("\t\t\t");
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("Review: this is the whole post", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("enter post", kWait)) << t.Text();
    t.Send("\r");
  }

  bool classic = true;  // the one-list Home, else the default one
  testutil::TempDir home{"e2e-feedback"};
  std::unique_ptr<testboard::Board> board;
};

// Both Home layouts reach the district.
class FeedbackHomesE2E : public FeedbackE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(FeedbackHomesE2E, BOnTheDistrictPostsABugReportAndOpensIt) {
  classic = GetParam();
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openFeedback(*t));
  EXPECT_TRUE(t->WaitForText("[triaged]", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(fileReport(*t, "Flicker on resize", "It flickers."));
  auto req = WaitForRequest(*board, "POST", "/v1/districts/feedback/threads");
  ASSERT_TRUE(req) << t->Text();
  const json body = json::parse(req->body);
  EXPECT_EQ(body.size(), 4u) << req->body;
  EXPECT_EQ(body["title"], "Flicker on resize");
  EXPECT_EQ(body["tags"], json::array());
  EXPECT_EQ(body["nuvrel"], "bug-reports");
  const std::string text = body["body"];
  EXPECT_TRUE(text.starts_with("What happened:\nIt flickers.\n\nSteps:\n(not given)\n\nExpected:\n(not given)\n\n"
                               "Environment:\nclient: nuvrel "))
      << text;
  EXPECT_NE(text.find("\nos: linux/amd64\nterminal: unknown (TERM xterm-256color)\nwindow: 80x24\nscreen: "),
            std::string::npos)
      << text;
  ASSERT_TRUE(t->WaitForText("posted in feedback / bug reports.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("What happened:", kWait)) << t->Text();
  // The report is one's own: it takes no confirmation from its author.
  t->Send("C");
  EXPECT_TRUE(t->WaitForText("You cannot confirm your own bug report.", kWait)) << t->Text();
}

INSTANTIATE_TEST_SUITE_P(Homes, FeedbackHomesE2E, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "Classic" : "Default"; });

// The report just posted is the list's selection beside the reader that shows it, as any new thread
// is: back on the list, enter opens it, not the report the cursor stood on before.
TEST_F(FeedbackE2E, TheReportJustPostedIsTheListsSelection) {
  auto t = start(100, 30);
  ASSERT_NO_FATAL_FAILURE(openFeedback(*t));
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Screen flickers"), kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(fileReport(*t, "Flicker on resize", "It flickers at every size."));
  ASSERT_TRUE(t->WaitForText("posted in feedback / bug reports.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("It flickers at every size.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Flicker on resize"), kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("posted in feedback / bug reports.", kWait)) << t->Text();
  EXPECT_TRUE(t->With(ListPaneSelects("Flicker on resize"))) << t->Text();
  // The reader still shows the report: another one opened first makes enter's answer seen.
  t->Send("j");
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Screen flickers"), kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("The screen flickers.", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("enter/→ open", kWait)) << t->Text();  // a key close behind esc would make alt+k
  t->Send("k");
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Flicker on resize"), kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("It flickers at every size.", kWait)) << t->Text();
}

// The Home panes' directory node of Bug reports is the district's list as much as BROWSE's is.
TEST_F(FeedbackE2E, BOnBugReportsOpenedFromTheHomeTreeOpensTheForm) {
  classic = false;
  auto t = start(150, 40);
  // A zone unfolds once its districts are in; before, l does nothing a member could see.
  ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/districts"}, .shows = {"Welcome to programming", "\u25b8 Technology"}}))
      << t->Text();
  t->Key("shift+tab");
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("\u25b8 Feedback", kWait)) << t->Text();
  t->Send("jjjj");
  ASSERT_TRUE(t->WaitForText(">   \u25b8 Feedback", kWait)) << t->Text();
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("Bug reports", kWait)) << t->Text();
  t->Send("j");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("[Technology \u203a Feedback \u203a Bug reports]", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[triaged] Screen flickers", kWait)) << t->Text();
  t->Send("B");
  EXPECT_TRUE(t->WaitForText("Security problems go privately to", kWait)) << t->Text();
}

TEST_F(FeedbackE2E, CConfirmsAnotherMembersReport) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openReport(*t));
  EXPECT_TRUE(t->WaitForText("Status: triaged", kWait)) << t->Text();
  t->Send("C");
  ASSERT_TRUE(t->WaitForText("(x) reproduced   ( ) could not reproduce", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("( ) reproduced   (x) could not reproduce", kWait)) << t->Text();
  t->Send("\t\t\t\t\t");
  t->Send("\r");
  auto req = WaitForRequest(*board, "POST", "/v1/threads/301/confirmations");
  ASSERT_TRUE(req) << t->Text();
  const json body = json::parse(req->body);
  EXPECT_EQ(body["result"], "not_reproduced");
  EXPECT_EQ(body["os"], "linux/amd64");
  // The reader's column wraps the line after "on".
  EXPECT_TRUE(t->WaitForText("Confirmed by 1 member (1 not reproduced) on", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("linux/amd64.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Thank you: your confirmation is recorded.", kWait)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
