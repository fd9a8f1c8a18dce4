// bench-deps: nuvrel_tui
// The full-screen pictures at 200x60: the splash in each layout tier's field while the name is being
// revealed, and the in-client screensaver in each of its five effects.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "term/messages.hpp"
#include "term/style.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/themes/idle.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/state.hpp"

namespace {

using namespace nuvrel;

std::shared_ptr<tui::Model> sized(bool splash) {
  term::SetDefaultProfile(term::Profile::TrueColor);
  tui::Deps d;
  d.NoSplash = !splash;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->boardName = "Loopback Board";
  m->Update(term::WindowSizeMsg{200, 60});
  return m;
}

// Arg: the tier (1 rain, 2 tunnel, 3 plasma).
void BM_SplashLines(benchmark::State& state) {
  auto m = sized(true);
  m->geo.tier = static_cast<tui::Tier>(state.range(0));
  tui::lines rows;
  int64_t frame = 0;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    m->splash->frame = 1 + frame++ % 9;  // mid-reveal: the flicker is drawn too
    rows = tui::splashLines(dc, 200, 60);
    benchmark::DoNotOptimize(rows);
  }
}

// Arg: the effect (0 plasma, 1 stars, 2 tunnel, 3 fire, 4 rain), 20 s each.
void BM_SaverLines(benchmark::State& state) {
  auto m = sized(false);
  m->saver.emplace(tui::saverState{});
  const int64_t first = state.range(0) * 160;
  tui::lines rows;
  int64_t frame = 0;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    m->saver->frame = first + frame++ % 160;
    rows = tui::saverLines(dc, 200, 60);
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_SplashLines)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaverLines)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
