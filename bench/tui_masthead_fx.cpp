// bench-deps: nuvrel_tui
// The wordmark's sides at 200 columns on a cache miss (a new animation frame), for each of the twelve
// header animations: one field as wide as the wider side, three rows, both sides painted.
#include <benchmark/benchmark.h>

#include <string>

#include "term/style.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/themes/headeranim.hpp"

namespace {

using namespace nuvrel;

void BM_MastheadFXMiss(benchmark::State& state) {
  term::SetDefaultProfile(term::Profile::TrueColor);
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->w = 200;
  const std::string& name = tui::animTable()[static_cast<size_t>(state.range(0))].name;
  m->anim->session = name;
  state.SetLabel(name);
  constexpr int lead = 59, aw = 81;  // "Loopback Board" in the small font
  size_t cells = 0;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    ++m->animFrame;
    auto rows = tui::mastheadFX(dc, lead, aw);
    cells += rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_MastheadFXMiss)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
