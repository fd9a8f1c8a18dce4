// bench-deps: nuvrel_tui
// One keystroke in the command palette with every provider registered and a board of 400
// districts: the key press (which matches before it edits) and the redraw (which matches again).
#include <benchmark/benchmark.h>

#include <string>

#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/rows.hpp"

namespace {

using namespace nuvrel;

// Stand-ins for the feature files' providers: as many as the interface registers, five commands each.
void registerFeatureProviders() {
  for (int p = 0; p < 21; ++p) {
    tui::registerCommands(static_cast<tui::paletteSection>(p % 5), [p](tui::Model&) {
      std::vector<tui::paletteCmd> out;
      for (int i = 0; i < 5; ++i) out.push_back({"feature " + std::to_string(p) + " command " + std::to_string(i), "A note."});
      return out;
    });
  }
}

void BM_PaletteKeystroke(benchmark::State& state) {
  static const bool once = (registerFeatureProviders(), true);
  (void)once;
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  for (int i = 0; i < 400; ++i) m->districts.push_back({.Slug = "district-" + std::to_string(i), .Zone = "zone", .Title = "District"});
  auto p = tui::newPalette(*m);
  m->overlay = p;
  term::KeyPressMsg key{*term::ParseKeystroke("m")};
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    p->input = "go to dist co";
    benchmark::DoNotOptimize(p->update(*m, key));
    benchmark::DoNotOptimize(p->view(dc, 80, 20));
  }
  state.counters["commands"] = static_cast<double>(p->cmds.size());
}
BENCHMARK(BM_PaletteKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
