// The open-problems overlay's test opRig: a fake service with the open-problems operations, and a
// model over it with the areas alpha and beta.
#pragma once

#include <deque>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/state.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

// A refusal by the service, with a status and a code that the screens turn into words. It differs
// from the transport failure the fake gives when a queue is empty.
inline Error refused(int status, std::string code, std::string message = "") {
  auto e = std::make_shared<client::APIError>();
  e->Status = status;
  e->Code = std::move(code);
  e->Message = std::move(message);
  return Error(e);
}

// A validated result by default, at level V4.
inline client::ProblemResult result(std::string agent, std::string sponsor, std::string status, int proofLines) {
  client::ProblemResult r;
  r.Agent = std::move(agent);
  r.Sponsor = std::move(sponsor);
  r.Status = std::move(status);
  r.Level = "V4";
  r.LeanVersion = "4.9";
  // Numbered lines let a test tell exactly where a long proof was cut.
  for (int i = 1; i <= proofLines; ++i) r.Proof += "step " + std::to_string(i) + "\n";
  return r;
}

// An open, unvalidated task with no claims and no results; tests set what they need on the copy.
inline client::ProblemTask task(int64_t id, std::string title, std::string status = "open") {
  client::ProblemTask t;
  t.ID = id;
  t.Title = std::move(title);
  t.Status = std::move(status);
  t.Level = "V0";
  t.LeanVersion = "4.9";
  t.LeanStatement = "theorem t : True := sorry";
  return t;
}

// The rig's user is mira, so the default makes the viewer the steward. Another name gives a
// problem seen by someone who is not.
inline client::Problem problem(int64_t id, std::string title, std::string steward = "mira") {
  client::Problem p;
  p.ID = id;
  p.Area = "alpha";
  p.Title = std::move(title);
  p.Statement = "State it.";
  p.RouteText = "Lean proofs.";
  p.Steward = steward;
  p.PosedBy = steward;
  p.Licence = "CC BY 4.0";
  // You is optional and must be given a value before its members are set through the arrow.
  p.You = client::ProblemYou{};
  p.You->Steward = steward == "mira";
  return p;
}

inline client::ProblemPage problemPage(std::vector<client::Problem> ps) {
  client::ProblemPage pg;
  pg.Problems = std::move(ps);
  return pg;
}

// The open-problems operations; an answer waits in the queue of its operation, a missing one is a
// transport failure.
struct opFake : tuikit::FakeAPI, client::opAPI {
  std::deque<Result<client::ProblemPage>> lists;
  std::deque<Result<client::Problem>> pages;
  std::deque<Result<client::Problem>> accepts;
  std::deque<Result<client::Problem>> writes;  // poses, problems from threads and tasks
  // Answers both loads and saves of the settings, in the order the calls are made.
  std::deque<Result<client::OPSettings>> budgets;
  // Inputs of poses and of problems from threads alike; the call log tells which operation sent
  // them.
  std::vector<client::ProblemInput> posed;
  std::vector<client::TaskInput> tasks;
  std::vector<client::OPSettingsInput> saves;

  // Takes the oldest queued answer, so tests queue answers in the order of the calls.
  template <class T>
  static Result<T> next(std::deque<Result<T>>& q) {
    if (q.empty()) return std::unexpected(tuikit::Unreachable("problems"));
    // Moved out first, because pop_front destroys the element.
    auto r = std::move(q.front());
    q.pop_front();
    return r;
  }
  // The write gate's probe while offline: the board stays unreachable.
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    return std::unexpected(tuikit::Unreachable("GET /v1/board"));
  }
  Result<client::ProblemPage> Problems(const Context&, std::string_view area, std::string_view cursor) override {
    // Logged as area, bar, cursor: "Problems beta|" is the first page of beta, and "Problems |"
    // that of all areas.
    note("Problems " + std::string(area) + "|" + std::string(cursor));
    return next(lists);
  }
  Result<client::Problem> Problem(const Context&, int64_t id) override {
    note("Problem " + std::to_string(id));
    return next(pages);
  }
  Result<client::Problem> AcceptProblemTask(const Context&, int64_t id) override {
    note("AcceptProblemTask " + std::to_string(id));
    return next(accepts);
  }
  Result<client::Problem> PoseProblem(const Context&, const client::ProblemInput& in) override {
    note("PoseProblem");
    // Recorded before the answer is taken, so the input of a refused write can be checked too.
    posed.push_back(in);
    return next(writes);
  }
  Result<client::Problem> AddProblemTask(const Context&, int64_t id, const client::TaskInput& in) override {
    note("AddProblemTask " + std::to_string(id));
    tasks.push_back(in);
    return next(writes);
  }
  Result<client::Problem> ProblemFromThread(const Context&, int64_t id, const client::ProblemInput& in) override {
    note("ProblemFromThread " + std::to_string(id));
    posed.push_back(in);
    return next(writes);
  }
  Result<client::OPSettings> OPSettingsOf(const Context&, std::string_view agent) override {
    note("OPSettingsOf " + std::string(agent));
    return next(budgets);
  }
  Result<client::OPSettings> SetOPSettings(const Context&, std::string_view agent,
                                           const client::OPSettingsInput& in) override {
    note("SetOPSettings " + std::string(agent));
    saves.push_back(in);
    return next(budgets);
  }
};

struct opRig {
  // Passing another api puts it in the model in place of the fake, whose queues and log then stay
  // unused.
  explicit opRig(int w = 80, int h = 24, std::shared_ptr<client::API> api = nullptr) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config.UI.Band = "off";
    d.Handle = "mira";
    d.Theme = std::make_shared<Theme>(monoTheme());
    d.API = api ? api : fake;
    // Must come before the dependencies are moved into the model.
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{w, h});
    // Drops whatever the start may have opened, so a test begins without an overlay.
    model->overlay.reset();
    // Sets the board state directly, without a board document being read.
    model->op.emplace(opBoard{.zone = "problems", .title = "OPEN PROBLEMS", .areas = {"alpha", "beta"}});
  }
  Model& m() { return *model; }
  // Null when no overlay is open or when it is of another type.
  opScreen* scr() { return dynamic_cast<opScreen*>(model->overlay.get()); }
  void keys(std::initializer_list<std::string_view> ks) {
    // Each key is sent in full, its answer included, before the next one. Tests that need an
    // answer still pending use the runner's feed.
    for (auto k : ks) run->send(press(k));
  }
  std::string text() { return run->text(); }
  std::vector<std::string> calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : fake->calls()) {
      // Matches by prefix, so "Problem" would also pick up the "Problems" calls.
      if (c.starts_with(prefix)) out.push_back(c);
    }
    return out;
  }
  // The problem's page, opened and answered.
  void page(client::Problem p) {
    fake->pages.push_back(std::move(p));
    // The id is read from the queue before the runner takes the answer out. The queue must be
    // empty beforehand, or an older answer would be served first.
    run->run(openProblem(m(), fake->pages.back()->ID));
  }
  std::shared_ptr<opFake> fake = std::make_shared<opFake>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

}  // namespace nuvrel::tui::testing
