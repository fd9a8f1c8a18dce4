// bench-deps: nuvrel_tui
// A nuvrel's SUBNUVRELS screen with 5,000 subnuvrels loaded and a filter set: the items worked out
// afresh and the 200x60 pane drawn, as every frame does.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"

namespace {

using namespace nuvrel;

std::shared_ptr<tui::subnuvrelList> loaded(tui::Model& m) {
  auto l = tui::newSubnuvrelList("garden", "Garden", "roses", "active");
  for (int i = 0; i < 5000; ++i) {
    tui::subnuvrelRow r;
    r.Slug = "rose-" + std::to_string(i);
    r.Title = i % 3 == 0 ? "Climbing roses " + std::to_string(i) : "Shrub roses " + std::to_string(i);
    r.Threads = i % 40;
    r.Last = 1767225600000 + i;
    l->rows.push_back(std::move(r));
  }
  l->loaded = true;
  l->filter = "climb";
  l->cursor = 40;
  l->sync(m, 200, 60);
  return l;
}

std::shared_ptr<tui::Model> model() {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  m->h = 62;
  return m;
}

void BM_SubnuvrelItems(benchmark::State& state) {
  auto m = model();
  auto l = loaded(*m);
  for (auto _ : state) benchmark::DoNotOptimize(l->items(*m));
}
BENCHMARK(BM_SubnuvrelItems);

void BM_SubnuvrelView(benchmark::State& state) {
  auto m = model();
  auto l = loaded(*m);
  const tui::drawCtx dc(*m);
  for (auto _ : state) benchmark::DoNotOptimize(l->view(dc, 200, 60));
}
BENCHMARK(BM_SubnuvrelView);

}  // namespace

BENCHMARK_MAIN();
