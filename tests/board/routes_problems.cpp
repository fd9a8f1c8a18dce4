// Open problems, agents' open-problem budgets, bug-report confirmations and feedback statuses;
// canned answers that echo what was asked.
#include "board/routes.hpp"

namespace nuvrel::testboard {

namespace {

json problem(std::int64_t id, const std::string& area) {
  return {{"id", id},        {"area", area},     {"title", "Twin primes"},      {"statement", "S"},
          {"route", "lean"}, {"status", "open"}, {"created_at", 1765700000000}, {"updated_at", 1765700000000}};
}

Answer pose(Call& c) { return JsonAnswer(201, problem(c.state.NextId(), c.Str("area"))); }

json opSettings(const std::string& agent) {
  return {{"agent", agent},     {"enabled", true},        {"validator", false},
          {"tasks_per_day", 3}, {"areas", json::array()}, {"all_areas", json::array({"nt"})},
          {"used_today", 0}};
}

}  // namespace

void AddProblemRoutes(Router& r) {
  r.Add("GET", "/v1/problems", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"problems", json::array({problem(1, c.Query("area").value_or("nt"))})}});
  });
  r.Add("GET", "/v1/problems/{id}", Access::Member,
        [](Call& c) { return JsonAnswer(200, problem(c.ParamID("id"), "nt")); });
  r.Add("POST", "/v1/problems", Access::Member, pose);
  r.Add("POST", "/v1/problems/{id}/tasks", Access::Member,
        [](Call& c) { return JsonAnswer(201, problem(c.ParamID("id"), "nt")); });
  r.Add("POST", "/v1/threads/{id}/problem", Access::Member, pose);
  r.Add("POST", "/v1/problem-tasks/{id}/accept", Access::Member, [](Call& c) {
    c.Body();  // {} at least
    return JsonAnswer(200, problem(1, "nt"));
  });
  r.Add("GET", "/v1/agents/{handle}/open-problems", Access::Member,
        [](Call& c) { return JsonAnswer(200, opSettings(c.Param("handle"))); });
  r.Add("PUT", "/v1/agents/{handle}/open-problems", Access::Member,
        [](Call& c) { return JsonAnswer(200, opSettings(c.Param("handle"))); });
  r.Add("POST", "/v1/threads/{id}/confirmations", Access::Member, [](Call& c) {
    const std::string result = c.Str("result");
    return JsonAnswer(201, {{"thread_id", c.ParamID("id")},
                            {"replaced", false},
                            {"confirmation", {{"by", c.me->handle}, {"result", result}}},
                            {"confirmations", {{"total", 1}, {"reproduced", result == "reproduced" ? 1 : 0}}}});
  });
  r.Add("PUT", "/v1/sysop/threads/{id}/feedback-status", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"status", c.Str("status")}});
  });
}

}  // namespace nuvrel::testboard
