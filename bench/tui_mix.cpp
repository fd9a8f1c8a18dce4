// bench-deps: nuvrel_tui
// Mix built again from its sources, as after a change of one of them: Hot, Subscribed and Social with
// 2,000 rows each, half the threads shared between two sources, a quarter of the Social threads met
// only there.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/core/model.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/mix.hpp"
#include "tui/home/social.hpp"
#include "tui/reading/thread_list.hpp"

namespace {

using namespace nuvrel;

std::vector<tui::threadRow> threads(int n, int64_t first, std::string district) {
  std::vector<tui::threadRow> rs;
  rs.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    rs.push_back({.ID = first + i,
                  .Title = "A thread about gardens and the weather, number " + std::to_string(first + i),
                  .Last = 1767225600000 - i * 1000,
                  .DistrictKey = district});
  }
  return rs;
}

void BM_RebuildMix(benchmark::State& state) {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  tui::homePanes& hp = *m->panes;
  hp.top->setRows(threads(2000, 1, "garden"), "h");
  hp.sub->setRows(threads(2000, 1001, "mine"), "s");
  std::vector<tui::actRow> acts;
  for (int i = 0; i < 2000; ++i) {
    int64_t thread = i % 2 == 0 ? 1 + i : 10000 + i / 2;  // every other one only in Social, some twice
    acts.push_back({.Actor = "ana", .ThreadID = thread, .PostID = 50000 + i, .Title = "Social thread",
                    .Created = 1767225600000 - i * 700, .DistrictKey = "garden"});
  }
  hp.fol->setRows(std::move(acts), "f");
  hp.mix->cursor = 1000;
  for (auto _ : state) {
    tui::rebuildMix(*m);
    benchmark::DoNotOptimize(hp.mix->rows.data());
  }
  state.counters["rows"] = static_cast<double>(hp.mix->rows.size());
}
BENCHMARK(BM_RebuildMix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
