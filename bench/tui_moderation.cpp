// bench-deps: nuvrel_tui
// The RULES screen after a message with 50 rules of 20,000 bytes each (every rule's lines reused),
// and the MOD LOG screen over 3,000 loaded entries.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"

namespace {

using namespace nuvrel;

// Only the height is set; the benchmarks pass their 120x60 pane to sync and view themselves.
std::shared_ptr<tui::Model> model() {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  m->h = 62;
  return m;
}

void BM_RulesSyncView(benchmark::State& state) {
  auto m = model();
  client::RuleSet rs;
  rs.Status = "approved";
  // Whole 65-byte sentences are added until the size reaches 20,000, so each text ends at 308 of
  // them, 20,020 bytes.
  std::string text;
  while (text.size() < 20000) text += "Keep threads on their subject and be kind to the people in them. ";
  for (int i = 1; i <= 50; ++i) {
    client::Rule r;
    r.ID = i;
    r.Title = "Rule " + std::to_string(i);
    r.Text = text;
    rs.Rules.push_back(std::move(r));
  }
  tui::onRules(*m, tui::rulesMsg{.e = {.Value = rs}, .fresh = true});
  tui::rulesScreen s;
  // The rules reach the screen through the model, so this sync must follow onRules. It keeps the
  // first sync out of the timing; the timed ones see the same rules and size.
  s.sync(*m, 120, 60);
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    s.sync(*m, 120, 60);
    benchmark::DoNotOptimize(s.view(dc, 120, 60));
  }
}
BENCHMARK(BM_RulesSyncView);

void BM_ModLogSyncView(benchmark::State& state) {
  auto m = model();
  tui::modLogScreen s;
  client::ModLogPage page;
  // IDs run down from 3000 to 1, and each entry targets the post of the same number.
  for (int i = 3000; i > 0; --i) {
    client::ModLogEntry e;
    e.ID = i;
    e.Action = "hide";
    e.Actor = "mod";
    e.TargetPost = i;
    e.RuleID = 1;
    e.Note = "off topic";
    page.Entries.push_back(std::move(e));
  }
  s.update(*m, tui::modLogMsg{.page = page, .fresh = true});
  // Half way down the 3,000 entries, set after update has been given them.
  s.nav.cursor = 1500;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    s.sync(*m, 120, 60);
    benchmark::DoNotOptimize(s.view(dc, 120, 60));
  }
}
BENCHMARK(BM_ModLogSyncView);

}  // namespace

BENCHMARK_MAIN();
