// Open-problem and feedback operations against the test board.
#include <gtest/gtest.h>

#include "client/records_problems.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Problems = testing::BoardTest;

// Every expected request is compared down to its query string and body, so a renamed key or a
// changed default in the client shows up here even though most of the calls are refused.
TEST_F(Problems, Requests) {
  auto& c = *client;
  ASSERT_TRUE(board->PatchBoard(R"({"open_problems":{"zone":"problems","areas":["nt"]}})"));
  // Two empty filters must give the bare path, with no question mark and no empty area or cursor
  // parameter.
  ExpectSent([&] { return c.Problems(ctx, "", ""); }, "GET", "/v1/problems", "");
  ExpectSent([&] { return c.Problems(ctx, "nt", "c2"); }, "GET", "/v1/problems?area=nt&cursor=c2", "");
  // The board holds no problem 4, task 9 or thread 7 and no agent ana.bot, and refuses an incomplete
  // problem and a member's status change: the requests are what counts here.
  using testing::asStatus;
  // A row holds the call, the method, target and body it must send, then the refusal's status and
  // code. The bodies fix which unset values travel: a problem with only an area and title still
  // sends an empty progress, and settings given as 0 and "" send both keys while {} sends none. A
  // feedback status with version "" and duplicate_of 0 drops both.
  const Row rows[] = {
      {[&] { return asStatus(c.Problem(ctx, 4)); }, "GET", "/v1/problems/4", "", 404, "not_found"},
      {[&] { return asStatus(c.AcceptProblemTask(ctx, 9)); }, "POST", "/v1/problem-tasks/9/accept", "{}", 404, "not_found"},
      {[&] { return asStatus(c.PoseProblem(ctx, {.Area = "nt", .Title = "T"})); }, "POST", "/v1/problems",
       R"({"area":"nt","title":"T","progress":""})", 400, "bad_problem"},
      {[&] { return asStatus(c.AddProblemTask(ctx, 4, {.Title = "t"})); }, "POST", "/v1/problems/4/tasks",
       R"({"title":"t","expected_output":"","lean_statement":"","lean_version":""})", 404, "not_found"},
      {[&] { return asStatus(c.ProblemFromThread(ctx, 7, {.Area = "nt"})); }, "POST", "/v1/threads/7/problem",
       R"({"area":"nt","progress":""})", 404, "not_found"},
      {[&] { return asStatus(c.OPSettingsOf(ctx, "ana.bot")); }, "GET", "/v1/agents/ana.bot/open-problems", "", 404,
       "not_your_agent"},
      {[&] { return asStatus(c.SetOPSettings(ctx, "ana.bot", {.TasksPerDay = 0, .Window = ""})); }, "PUT",
       "/v1/agents/ana.bot/open-problems", R"({"tasks_per_day":0,"window":""})", 404, "not_your_agent"},
      {[&] { return asStatus(c.SetOPSettings(ctx, "ana.bot", {})); }, "PUT", "/v1/agents/ana.bot/open-problems", "{}",
       404, "not_your_agent"},
      {[&] { return asStatus(c.ConfirmBugReport(ctx, 7, {.Result = "reproduced", .Terminal = "xterm"})); }, "POST",
       "/v1/threads/7/confirmations", R"({"result":"reproduced","terminal":"xterm"})", 404, "not_found"},
      {[&] { return asStatus(c.SetFeedbackStatus(ctx, 7, "in_progress", "", 0)); }, "PUT",
       "/v1/sysop/threads/7/feedback-status", R"({"status":"in_progress"})", 403, "sysop_only"},
      {[&] { return asStatus(c.SetFeedbackStatus(ctx, 7, "duplicate", "1.2", 5)); }, "PUT",
       "/v1/sysop/threads/7/feedback-status", R"({"status":"duplicate","version":"1.2","duplicate_of":5})", 403,
       "sysop_only"},
  };
  ExpectRows(rows);
}

TEST_F(Problems, Answers) {
  // Each TEST_F runs on a new fixture object, so the area is set up again here instead of relying
  // on the patch in Requests.
  ASSERT_TRUE(board->PatchBoard(R"({"open_problems":{"zone":"problems","areas":["nt"]}})"));
  // With a statement and progress filled in the board accepts the problem. The row in Requests
  // that gives only an area and a title gets 400 bad_problem.
  auto posed = client->PoseProblem(ctx, {.Area = "nt", .Title = "T", .Statement = "S", .Progress = "P"});
  ASSERT_TRUE(posed) << posed.error().text();
  EXPECT_EQ(posed->Area, "nt");
  EXPECT_EQ(posed->Title, "T");
}

}  // namespace
}  // namespace nuvrel::client
