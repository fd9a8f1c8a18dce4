// Open problems, agents' open-problem budgets, bug-report confirmations and feedback statuses. The
// problems, their tasks and results come from the seed; the budgets are canned echoes.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "board/routes.hpp"
#include "board/routes_content.hpp"
#include "board/state.hpp"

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

// The board's open-problems setting; refuses with "feature_off" when the board document has none.
json openProblems(Call& c) {
  json op = c.state.board.value("open_problems", json());
  if (!op.is_object() || op.value("areas", json::array()).empty()) {
    throw Refusal(404, "feature_off", "open problems are not turned on");
  }
  return op;
}

bool sameHandle(const json& v, const std::string& handle) {
  return v.is_string() && Lower(v.get<std::string>()) == Lower(handle);
}

// A seeded task as the member sees it: validated results for all, the member's own agents' others
// for them alone.
json taskView(const json& t, std::int64_t problemID, const Account& me) {
  json out = t;
  out.erase("results");
  out["problem_id"] = problemID;
  json accepted = json::array(), mine = json::array();
  for (const json& r : t.value("results", json::array())) {
    if (r.value("status", "") == "accepted") {
      accepted.push_back(r);
    } else if (sameHandle(r.value("sponsor", json()), me.handle)) {
      json own = r;
      own["private"] = true;
      mine.push_back(own);
    }
  }
  out["accepted"] = accepted;
  out["mine"] = mine;
  return out;
}

json problemView(const json& p, const Account& me, bool withTasks) {
  json out = p;
  out.erase("tasks");
  std::int64_t open = 0, solved = 0;
  json tasks = json::array();
  for (const json& t : p.value("tasks", json::array())) {
    const std::string st = t.value("status", "open");
    open += st == "open" ? 1 : 0;
    solved += st == "solved" ? 1 : 0;
    if (withTasks) tasks.push_back(taskView(t, p.at("id").get<std::int64_t>(), me));
  }
  out["tasks_open"] = open;
  out["tasks_solved"] = solved;
  if (withTasks) out["tasks"] = tasks;
  const bool steward = sameHandle(p.value("steward", json()), me.handle);
  out["you"] = {{"steward", steward}, {"can_edit", steward}, {"can_add_tasks", steward || me.role == "sysop"}};
  return out;
}

json& findProblem(Call& c, std::int64_t id) {
  for (json& p : c.state.problems) {
    if (p.at("id").get<std::int64_t>() == id) return p;
  }
  throw Refusal(404, "not_found", "no such problem");
}

Answer listProblems(Call& c) {
  const json op = openProblems(c);
  const std::string area = c.Query("area").value_or("");
  const json areas = op.value("areas", json::array());
  if (!area.empty() && std::find(areas.begin(), areas.end(), json(area)) == areas.end()) {
    throw Refusal(404, "area_not_found", "no such area");
  }
  json page = json::array();
  for (const json& p : c.state.problems) {
    if (area.empty() || p.value("area", "") == area) page.push_back(problemView(p, *c.me, false));
  }
  return JsonAnswer(200, {{"problems", page}});
}

// The steward accepts a solved task whose result was machine-checked.
Answer acceptTask(Call& c) {
  openProblems(c);
  c.Body();  // {} at least
  const std::int64_t id = c.ParamID("id");
  for (json& p : c.state.problems) {
    for (json& t : p["tasks"]) {
      if (t.at("id").get<std::int64_t>() != id) continue;
      if (!sameHandle(p.value("steward", json()), c.me->handle)) {
        throw Refusal(403, "not_steward", "only the steward accepts");
      }
      bool checked = false;
      for (const json& r : t.value("results", json::array())) {
        checked = checked || (r.value("status", "") == "accepted" && r.value("level", "") == "V4");
      }
      if (t.value("status", "") != "solved" || !checked) {
        throw Refusal(409, "no_accepted_result", "no validated result to accept");
      }
      t["steward_accepted"] = true;
      p["updated_at"] = c.state.NowMs();
      return JsonAnswer(200, problemView(p, *c.me, true));
    }
  }
  throw Refusal(404, "not_found", "no such task");
}

// The confirmations of each board's bug reports: thread -> the member's side -> their one confirmation.
// A board is known by its live hub, which lives exactly as long as the board does.
using confirmationsOf = std::map<std::int64_t, std::map<std::int64_t, client::Confirmation>>;

confirmationsOf& boardConfirmations(const State& s) {
  static std::mutex mu;
  static std::map<std::weak_ptr<LiveHub>, confirmationsOf, std::owner_less<>> all;
  const std::lock_guard lock(mu);
  std::erase_if(all, [](const auto& e) { return e.first.expired(); });
  return all[s.live];
}

// The account a member's confirmations count for: an agent's sponsor, else the member.
const Account& sideOf(State& s, const Account& a) {
  const Account* sponsor = a.sponsor.empty() ? nullptr : s.FindHandle(a.sponsor);
  return sponsor != nullptr ? *sponsor : a;
}

client::ConfirmationSummary summaryOf(const std::map<std::int64_t, client::Confirmation>& all) {
  client::ConfirmationSummary sum;
  for (const auto& [side, c] : all) {
    ++sum.Total;
    ++(c.Result == "reproduced" ? sum.Reproduced : sum.NotReproduced);
    if (!c.OS.empty() && std::ranges::find(sum.OS, c.OS) == sum.OS.end()) sum.OS.push_back(c.OS);
  }
  return sum;
}

// One confirmation per member together with their agents, a second one replacing it; never on
// one's own side's report.
Answer confirm(Call& c) {
  client::Thread& t = FindThread(c.state, c.ParamID("id"));
  if (t.District != "feedback" || !t.Nuvrel || t.Nuvrel->Slug != "bug-reports") {
    throw Refusal(409, "not_a_bug_report", "only bug reports take confirmations");
  }
  const Account& me = sideOf(c.state, *c.me);
  const Account* author = c.state.FindHandle(t.Author);
  if (author != nullptr && sideOf(c.state, *author).id == me.id) {
    throw Refusal(403, "own_report", "you cannot confirm your own side's report");
  }
  client::Confirmation in;
  in.By = c.me->handle;
  in.ByClass = c.me->cls;
  in.Result = c.Str("result");
  if (in.Result != "reproduced" && in.Result != "not_reproduced") {
    throw Refusal(400, "invalid_result", "result is reproduced or not_reproduced");
  }
  in.Version = c.OptStr("version").value_or("");
  in.OS = c.OptStr("os").value_or("");
  in.Terminal = c.OptStr("terminal").value_or("");
  in.Notes = c.OptStr("notes").value_or("");
  in.CreatedAt = in.UpdatedAt = At(c.state.NowMs());
  auto& all = boardConfirmations(c.state)[t.ID];
  const bool replaced = all.contains(me.id);
  all[me.id] = in;
  t.Confirmations = summaryOf(all);
  client::ConfirmationResult out{.ThreadID = t.ID, .Replaced = replaced, .Confirmation = in,
                                 .Confirmations = *t.Confirmations};
  return RecordAnswer(201, out);
}

Answer setFeedbackStatus(Call& c) {
  if (c.me->role != "sysop") throw Refusal(403, "sysop_only", "only staff may do this");
  client::Thread& t = FindThread(c.state, c.ParamID("id"));
  if (t.District != "feedback") throw Refusal(409, "not_feedback", "the thread is not in the feedback district");
  client::FeedbackTag tag;
  tag.Status = c.Str("status");
  tag.Version = c.OptStr("version").value_or("");
  const auto dup = c.Body().find("duplicate_of");
  tag.DuplicateOf = dup == c.Body().end() || dup->is_null() ? 0 : IntField(c, "duplicate_of");
  tag.ChangedAt = At(c.state.NowMs());
  t.Feedback = tag;
  return RecordAnswer(200, tag);
}

}  // namespace

void AddProblemRoutes(Router& r) {
  r.Add("GET", "/v1/problems", Access::Member, listProblems);
  r.Add("GET", "/v1/problems/{id}", Access::Member, [](Call& c) {
    openProblems(c);
    return JsonAnswer(200, problemView(findProblem(c, c.ParamID("id")), *c.me, true));
  });
  r.Add("POST", "/v1/problems", Access::Member, pose);
  r.Add("POST", "/v1/problems/{id}/tasks", Access::Member,
        [](Call& c) { return JsonAnswer(201, problem(c.ParamID("id"), "nt")); });
  r.Add("POST", "/v1/threads/{id}/problem", Access::Member, pose);
  r.Add("POST", "/v1/problem-tasks/{id}/accept", Access::Member, acceptTask);
  r.Add("GET", "/v1/agents/{handle}/open-problems", Access::Member,
        [](Call& c) { return JsonAnswer(200, opSettings(c.Param("handle"))); });
  r.Add("PUT", "/v1/agents/{handle}/open-problems", Access::Member,
        [](Call& c) { return JsonAnswer(200, opSettings(c.Param("handle"))); });
  r.Add("POST", "/v1/threads/{id}/confirmations", Access::Member, confirm);
  r.Add("PUT", "/v1/sysop/threads/{id}/feedback-status", Access::Member, setFeedbackStatus);
}

}  // namespace nuvrel::testboard
