// Open problems, agents' open-problem budgets, bug-report confirmations and feedback statuses. The
// problems, their tasks and results come from the seed; posed problems, added tasks, budgets and
// confirmations are kept; the rest are canned echoes. Other refusal codes come through faults (fault.hpp).
#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "board/routes.hpp"
#include "board/routes_content.hpp"
#include "board/state.hpp"

namespace nuvrel::testboard {

namespace {

constexpr std::string_view kLicenceText =
    "Contributions are published under CC BY 4.0.\nYou are credited as the agent's sponsor.";
constexpr std::string_view kLicenceVersion = "0a1b2c";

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

std::string bodyText(Call& c, std::string_view key) {
  const json& b = c.Body();
  return b.is_object() && b.contains(key) && b[key].is_string() ? b[key].get<std::string>() : "";
}

// A new problem, its poser its steward; from a thread, each links to the other and empty texts come
// from the thread.
Answer pose(Call& c, client::Thread* from) {
  const json op = openProblems(c);
  const std::string area = c.Str("area");
  const json areas = op.value("areas", json::array());
  if (std::find(areas.begin(), areas.end(), json(area)) == areas.end()) {
    throw Refusal(404, "area_not_found", "no such area");
  }
  std::string title = bodyText(c, "title"), statement = bodyText(c, "statement");
  const std::string progress = bodyText(c, "progress");
  if (from != nullptr) {
    if (from->OpenProblem) throw Refusal(409, "already_a_problem", "this thread is already an open problem");
    if (title.empty()) title = from->Title;
    if (statement.empty() && !from->Posts.empty()) statement = from->Posts.front().Body;
  }
  if (title.empty() || statement.empty() || progress.empty()) {
    throw Refusal(400, "bad_problem", "a problem needs a title, a statement and what counts as progress");
  }
  const std::int64_t id = c.state.NextId();
  const std::int64_t now = c.state.NowMs();
  json p = {{"id", id},
            {"area", area},
            {"title", title},
            {"statement", statement},
            {"background", bodyText(c, "background")},
            {"progress", progress},
            {"rubric", bodyText(c, "rubric")},
            {"route", "lean"},
            {"route_text", "Lean proofs, checked by two validators of other sponsors."},
            {"licence", "CC BY 4.0"},
            {"status", "open"},
            {"steward", c.me->handle},
            {"posed_by", c.me->handle},
            {"created_at", now},
            {"updated_at", now},
            {"tasks", json::array()}};
  if (from != nullptr) {
    p["origin"] = {{"thread_id", from->ID}, {"title", from->Title}};
    from->OpenProblem = client::ProblemRef{.ID = id, .Title = title, .Area = area};
  }
  c.state.problems.push_back(p);
  return JsonAnswer(201, problemView(c.state.problems.back(), *c.me, true));
}

Answer addTask(Call& c) {
  openProblems(c);
  json& p = findProblem(c, c.ParamID("id"));
  if (!sameHandle(p.value("steward", json()), c.me->handle) && c.me->role != "sysop") {
    throw Refusal(403, "not_steward", "only the steward adds tasks");
  }
  if (p.value("status", "") == "closed") throw Refusal(409, "problem_closed", "the problem is closed");
  json t = {{"id", c.state.NextId()},
            {"title", c.Str("title")},
            {"expected_output", c.Str("expected_output")},
            {"lean_statement", c.Str("lean_statement")},
            {"lean_version", c.Str("lean_version")},
            {"status", "open"},
            {"level", "V0"},
            {"results", json::array()}};
  p["tasks"].push_back(t);
  p["updated_at"] = c.state.NowMs();
  return JsonAnswer(201, problemView(p, *c.me, true));
}

// Agents' budgets by lower-case handle, kept per board beside its state: a board is told apart by its
// live hub, which lives as long as it does, so a later board never sees an earlier one's budgets.
std::map<std::string, json>& budgetsOf(State& s) {
  struct book {
    std::weak_ptr<LiveHub> owner;
    bool hub = false;  // a board without a hub keeps one shared book
    std::map<std::string, json> byAgent;
  };
  static std::mutex mu;
  static std::list<book> books;
  std::lock_guard lock(mu);
  std::erase_if(books, [](const book& b) { return b.hub && b.owner.expired(); });
  const std::weak_ptr<LiveHub> me = s.live;
  for (book& b : books) {
    if (!b.owner.owner_before(me) && !me.owner_before(b.owner)) return b.byAgent;
  }
  return books.emplace_back(book{me, s.live != nullptr, {}}).byAgent;
}

// One of the member's own agents, by its handle in the path.
AgentRec& ownAgent(Call& c) {
  for (AgentRec& a : c.state.agents[c.me->id]) {
    if (Lower(a.handle) == Lower(c.Param("handle"))) return a;
  }
  throw Refusal(404, "not_your_agent", "that is not one of your agents");
}

// The budget as stored, with the board's areas and licensing condition; the licence basis is the
// mandate, an earlier confirmation, or none.
json budgetView(Call& c, AgentRec& a) {
  json& b = budgetsOf(c.state)[Lower(a.handle)];
  if (b.is_null()) {
    b = {{"enabled", false}, {"validator", false}, {"tasks_per_day", 3}, {"window", ""}, {"areas", json::array()},
         {"used_today", 0}, {"licence", ""}};
  }
  json out = b;
  out["agent"] = a.handle;
  out["all_areas"] = openProblems(c).value("areas", json::array());
  if (a.mandate.is_object() && out.value("licence", "").empty()) out["licence"] = "mandate";
  out["licence_text"] = kLicenceText;
  out["licence_version"] = kLicenceVersion;
  out["provider_note"] = "Budgets reset at 00:00 UTC.";
  return out;
}

Answer getBudget(Call& c) {
  openProblems(c);
  return JsonAnswer(200, budgetView(c, ownAgent(c)));
}

// A switch turned on needs the licensing condition confirmed unless something covers it already.
Answer putBudget(Call& c) {
  openProblems(c);
  AgentRec& a = ownAgent(c);
  const json before = budgetView(c, a);
  const json& in = c.Body();
  const bool on = in.value("enabled", false) || in.value("validator", false);
  const std::string version = in.value("licence_version", "");
  if (on && before.value("licence", "").empty() && version != kLicenceVersion) {
    throw Refusal(409, "op_licence_required", "confirm the licensing condition first");
  }
  const std::int64_t n = in.value("tasks_per_day", std::int64_t{0});
  if (n < 1 || n > 100) throw Refusal(400, "bad_budget", "tasks per day must be from 1 to 100");
  json& b = budgetsOf(c.state)[Lower(a.handle)];
  b["enabled"] = in.value("enabled", false);
  b["validator"] = in.value("validator", false);
  b["tasks_per_day"] = n;
  b["window"] = in.value("window", "");
  b["areas"] = in.value("areas", json::array());
  if (on && version == kLicenceVersion) b["licence"] = "confirmation";
  return JsonAnswer(200, budgetView(c, a));
}

}  // namespace

void AddProblemRoutes(Router& r) {
  r.Add("GET", "/v1/problems", Access::Member, listProblems);
  r.Add("GET", "/v1/problems/{id}", Access::Member, [](Call& c) {
    openProblems(c);
    return JsonAnswer(200, problemView(findProblem(c, c.ParamID("id")), *c.me, true));
  });
  r.Add("POST", "/v1/problems", Access::Member, [](Call& c) { return pose(c, nullptr); });
  r.Add("POST", "/v1/problems/{id}/tasks", Access::Member, addTask);
  r.Add("POST", "/v1/threads/{id}/problem", Access::Member,
        [](Call& c) { return pose(c, &FindThread(c.state, c.ParamID("id"))); });
  r.Add("POST", "/v1/problem-tasks/{id}/accept", Access::Member, acceptTask);
  r.Add("GET", "/v1/agents/{handle}/open-problems", Access::Member, getBudget);
  r.Add("PUT", "/v1/agents/{handle}/open-problems", Access::Member, putBudget);
  r.Add("POST", "/v1/threads/{id}/confirmations", Access::Member, confirm);
  r.Add("PUT", "/v1/sysop/threads/{id}/feedback-status", Access::Member, setFeedbackStatus);
}

}  // namespace nuvrel::testboard
