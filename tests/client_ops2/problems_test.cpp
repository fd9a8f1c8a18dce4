// Open-problem and feedback operations against the test board.
#include <gtest/gtest.h>

#include "client/records_problems.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Problems = testing::BoardTest;

TEST_F(Problems, Requests) {
  auto& c = *client;
  ASSERT_TRUE(board->PatchBoard(R"({"open_problems":{"zone":"problems","areas":["nt"]}})"));
  ExpectSent([&] { return c.Problems(ctx, "", ""); }, "GET", "/v1/problems", "");
  ExpectSent([&] { return c.Problems(ctx, "nt", "c2"); }, "GET", "/v1/problems?area=nt&cursor=c2", "");
  // The board holds no problem 4 and no task 9: the requests are what counts here.
  const Row missing[] = {
      {[&] { return testing::asStatus(c.Problem(ctx, 4)); }, "GET", "/v1/problems/4", "", 404, "not_found"},
      {[&] { return testing::asStatus(c.AcceptProblemTask(ctx, 9)); }, "POST", "/v1/problem-tasks/9/accept", "{}", 404, "not_found"},
  };
  ExpectRows(missing);
  ExpectSent([&] { return c.PoseProblem(ctx, {.Area = "nt", .Title = "T"}); }, "POST", "/v1/problems",
             R"({"area":"nt","title":"T","progress":""})");
  ExpectSent([&] { return c.AddProblemTask(ctx, 4, {.Title = "t"}); }, "POST", "/v1/problems/4/tasks",
             R"({"title":"t","expected_output":"","lean_statement":"","lean_version":""})");
  ExpectSent([&] { return c.ProblemFromThread(ctx, 7, {.Area = "nt"}); }, "POST", "/v1/threads/7/problem",
             R"({"area":"nt","progress":""})");
  ExpectSent([&] { return c.OPSettingsOf(ctx, "ana.bot"); }, "GET", "/v1/agents/ana.bot/open-problems", "");
  ExpectSent([&] { return c.SetOPSettings(ctx, "ana.bot", {.TasksPerDay = 0, .Window = ""}); }, "PUT",
             "/v1/agents/ana.bot/open-problems", R"({"tasks_per_day":0,"window":""})");
  ExpectSent([&] { return c.SetOPSettings(ctx, "ana.bot", {}); }, "PUT", "/v1/agents/ana.bot/open-problems", "{}");
  ExpectSent([&] { return c.ConfirmBugReport(ctx, 7, {.Result = "reproduced", .Terminal = "xterm"}); }, "POST",
             "/v1/threads/7/confirmations", R"({"result":"reproduced","terminal":"xterm"})");
  ExpectSent([&] { return c.SetFeedbackStatus(ctx, 7, "in_progress", "", 0); }, "PUT",
             "/v1/sysop/threads/7/feedback-status", R"({"status":"in_progress"})");
  ExpectSent([&] { return c.SetFeedbackStatus(ctx, 7, "duplicate", "1.2", 5); }, "PUT",
             "/v1/sysop/threads/7/feedback-status", R"({"status":"duplicate","version":"1.2","duplicate_of":5})");
}

TEST_F(Problems, Answers) {
  auto posed = client->PoseProblem(ctx, {.Area = "nt"});
  ASSERT_TRUE(posed) << posed.error().text();
  EXPECT_EQ(posed->Area, "nt");
  auto confirmed = client->ConfirmBugReport(ctx, 7, {.Result = "reproduced"});
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->ThreadID, 7);
  EXPECT_EQ(confirmed->Confirmation.By, "ana");
  EXPECT_EQ(confirmed->Confirmations.Reproduced, 1);
  auto tag = client->SetFeedbackStatus(ctx, 7, "fixed", "1.2", 0);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->Status, "fixed");
}

}  // namespace
}  // namespace nuvrel::client
