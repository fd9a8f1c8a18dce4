// Open problems, their tasks, agents' open-problem budgets, and the two feedback operations.
#include <fmt/format.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops_body.hpp"
#include "client/records_problems.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

namespace {

// Each call builds a path, sends one request through authedS and decodes the reply into a local
// record, which answer joins with the request's status into a Result. Reads pass std::nullopt as
// the body and writes pass JSON text. Posing a problem, adding a task and accepting a task all
// answer with the problem record, so the caller gets the problem's state without a second read.
// Ids are not interchangeable: some calls take a problem id, one a task id, and those that start
// from a thread take the thread's id.
std::string problemPath(int64_t id) { return idPath("/v1/problems/", id); }

std::string opSettingsPath(std::string_view agent) { return "/v1/agents/" + PathSegment(agent) + "/open-problems"; }

}  // namespace

Result<ProblemPage> Client::Problems(const Context& ctx, std::string_view area, std::string_view cursor) {
  Query q;
  url::SetText(q, "area", area);
  url::SetText(q, "cursor", cursor);
  ProblemPage out;
  return answer(authedS(ctx, "GET", "/v1/problems", &q, std::nullopt, Into(out)), out);
}

Result<client::Problem> Client::Problem(const Context& ctx, int64_t id) {
  // Inside a Client member the plain name Problem finds this method before the record, so the type
  // needs its client:: qualifier to compile.
  client::Problem out;
  return answer(authedS(ctx, "GET", problemPath(id), nullptr, std::nullopt, Into(out)), out);
}

Result<client::Problem> Client::PoseProblem(const Context& ctx, const ProblemInput& in) {
  client::Problem out;
  return answer(authedS(ctx, "POST", "/v1/problems", nullptr, json::Encode(in), Into(out)), out);
}

Result<client::Problem> Client::AddProblemTask(const Context& ctx, int64_t problemID, const TaskInput& in) {
  client::Problem out;
  return answer(authedS(ctx, "POST", problemPath(problemID) + "/tasks", nullptr, json::Encode(in), Into(out)), out);
}

Result<client::Problem> Client::ProblemFromThread(const Context& ctx, int64_t threadID, const ProblemInput& in) {
  client::Problem out;
  return answer(authedS(ctx, "POST", threadPath(threadID) + "/problem", nullptr, json::Encode(in), Into(out)), out);
}

Result<client::Problem> Client::AcceptProblemTask(const Context& ctx, int64_t taskID) {
  client::Problem out;
  // The task id alone names the task, with no problem id in the path. There is nothing to say in
  // the body, so an empty JSON object goes out.
  return answer(authedS(ctx, "POST", fmt::format("/v1/problem-tasks/{}/accept", taskID), nullptr, "{}", Into(out)),
                out);
}

Result<OPSettings> Client::OPSettingsOf(const Context& ctx, std::string_view agent) {
  OPSettings out;
  return answer(authedS(ctx, "GET", opSettingsPath(agent), nullptr, std::nullopt, Into(out)), out);
}

Result<OPSettings> Client::SetOPSettings(const Context& ctx, std::string_view agent, const OPSettingsInput& in) {
  OPSettings out;
  // The settings returned are decoded from the reply, not copied from the input.
  return answer(authedS(ctx, "PUT", opSettingsPath(agent), nullptr, json::Encode(in), Into(out)), out);
}

Result<ConfirmationResult> Client::ConfirmBugReport(const Context& ctx, int64_t threadID, const ConfirmationInput& in) {
  ConfirmationResult out;
  return answer(authedS(ctx, "POST", threadPath(threadID) + "/confirmations", nullptr, json::Encode(in), Into(out)),
                out);
}

Result<FeedbackTag> Client::SetFeedbackStatus(const Context& ctx, int64_t threadID, std::string_view status,
                                              std::string_view version, int64_t duplicateOf) {
  // The status is written in every case; version and duplicate_of go through the conditional
  // helpers and are added only when set.
  auto body = Body().Str("status", status).StrIf("version", version).IntIfSet("duplicate_of", duplicateOf).Done();
  FeedbackTag out;
  return answer(
      authedS(ctx, "PUT", fmt::format("/v1/sysop/threads/{}/feedback-status", threadID), nullptr, body, Into(out)),
      out);
}

}  // namespace nuvrel::client
