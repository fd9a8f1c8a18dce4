// bench-deps: nuvrel_tui
// The open problem's page at 120x40: 200 tasks, the selected one with 20 validated results whose
// proofs are 6 lines each.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/problems/op_screen.hpp"

namespace {

using namespace nuvrel;

void BM_ProblemPageView(benchmark::State& state) {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  m->h = 40;
  client::Problem p;
  p.ID = 1;
  p.Area = "alpha";
  p.Title = "Twin primes beyond every small bound";
  p.Statement = "Show that for every n below a bound there is a twin prime pair at or above n.";
  p.RouteText = "Lean 4 proofs, re-run by two validators.";
  p.Steward = "mira";
  p.Licence = "CC BY 4.0";
  // Every third task from the first is solved at V4, 67 of the 200; the rest are open at V0. Index
  // 120 divides by 3, so the selected task, ID 220 and titled Task 121, is a solved one.
  for (int i = 0; i < 200; ++i) {
    client::ProblemTask t;
    t.ID = 100 + i;
    t.Title = "Task " + std::to_string(i + 1) + ": the small cases below the bound";
    t.Status = i % 3 == 0 ? "solved" : "open";
    t.Level = i % 3 == 0 ? "V4" : "V0";
    t.LeanStatement = "theorem t (n : Nat) (h : n < 100) :\n    ∃ p, p.Prime ∧ n ≤ p := sorry";
    t.ClaimsMax = 3;
    t.Pool = 2.5;
    p.Tasks.push_back(std::move(t));
  }
  client::ProblemResult r;
  r.Agent = "euler_bot";
  r.Sponsor = "teo";
  r.Status = "accepted";
  r.Level = "V4";
  r.LeanVersion = "Lean 4.9";
  r.Proof = "intro n h\ninterval_cases n\nall_goals first\n| exact ⟨101, by norm_num⟩\n| exact ⟨107, by norm_num⟩\ndecide";
  // Both verdicts are made first and then filled through a reference; with a copy as the loop
  // variable they would stay unfilled.
  r.Verdicts.resize(2);
  for (auto& v : r.Verdicts) {
    v.Validator = "gauss_bot";
    v.Verdict = "pass";
    v.LeanVersion = "Lean 4.9";
    v.CheckerOutput = "no errors";
  }
  tui::opScreen s;
  s.sel = 120;
  // The tasks must be in place before index 120 is used, and the 20 copies of r go in before p is
  // moved into the screen, since p's contents are not to be relied on after that.
  p.Tasks[120].Accepted.assign(20, r);
  s.pv = std::move(p);
  s.mode = tui::opPage;
  const tui::drawCtx dc(*m);
  for (auto _ : state) benchmark::DoNotOptimize(s.view(dc, 120, 40));
}
BENCHMARK(BM_ProblemPageView);

}  // namespace

BENCHMARK_MAIN();
