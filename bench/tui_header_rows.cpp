// bench-deps: nuvrel_tui
// A whole 200x60 frame with the band and the 5-row masthead: on a new animation frame (band and
// wordmark painted again) and on a repeated one (the band served from its cache).
#include <benchmark/benchmark.h>

#include <string>

#include "term/messages.hpp"
#include "term/style.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"

namespace {

using namespace nuvrel;

std::shared_ptr<tui::Model> framed() {
  term::SetDefaultProfile(term::Profile::TrueColor);
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->boardName = "Loopback Board";
  m->Update(term::WindowSizeMsg{200, 60});
  return m;
}

void BM_FrameNewAnimationFrame(benchmark::State& state) {
  auto m = framed();
  std::string out;
  for (auto _ : state) {
    ++m->animFrame;
    out = tui::frameText(*m);
    benchmark::DoNotOptimize(out);
  }
  state.counters["band"] = m->geo.bandRows;
  state.counters["mast"] = m->geo.mastRows;
}

void BM_FrameRepeatedAnimationFrame(benchmark::State& state) {
  auto m = framed();
  std::string out;
  for (auto _ : state) {
    out = tui::frameText(*m);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_FrameNewAnimationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRepeatedAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
