// bench-deps: nuvrel_tui
// One frame of the header animation on idle Home, as the clock's tick brings it (the band, the
// wordmark and its sides moving, nothing else): the bytes the renderer writes for it, and the
// frame's `Update`, view and render, at 200x60 for the default animation (the shade plasma) and each
// of the twelve, and at 80x24 for three, on the real model (a board's name, no content). "whole":
// each tick follows a message that changes nothing (the same size again), so the frame is built and
// compared whole, as every band frame was before a tick built the band's rows alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "frame_times.hpp"
#include "term/renderer.hpp"
#include "term/style.hpp"
#include "term/messages.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"

namespace {

using namespace nuvrel;

struct home {
  home(int w, int h, const std::string& anim) {
    term::SetDefaultProfile(term::Profile::TrueColor);
    tui::Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.HomeName = "Loopback Board";
    // A still wall clock: the frame it makes whole each second is the "whole" case.
    d.Now = [] { return tui::Time{}; };
    if (!anim.empty()) d.Config.UI.Animation = anim;
    m = tui::New(std::move(d));
    m->Update(term::WindowSizeMsg{w, h});
    r.Resize(w, h);
    r.Frame(m->View());
  }
  // The next animation frame, as the clock's tick brings it; the bytes written for it.
  size_t step(bool whole) {
    return times.time(*m, r, [&] {
      if (whole) m->Update(term::WindowSizeMsg{r.width(), r.height()});
      m->Update(tui::animTickMsg{});
    });
  }
  bench::frameTimes times;
  std::shared_ptr<tui::Model> m;
  term::Renderer r;
};

void BM_BandFrameBytes(benchmark::State& state) {
  static const char* anims[] = {"",      "blocks",  "ascii", "lines",  "rain", "drift", "fall",
                                "meter", "skyline", "pulse", "embers", "warp", "spiral"};
  const std::string anim = anims[state.range(2)];
  const bool whole = state.range(3) != 0;
  home s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), anim);
  state.SetLabel(std::string(anim.empty() ? "default" : anim) + (whole ? " whole" : ""));
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    bytes += s.step(whole);
    ++frames;
  }
  s.times.report(state);
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
  state.counters["rows"] = s.m->geo.bandRows + s.m->geo.mastRows;
  if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << s.m->View().content << "\n";
}
BENCHMARK(BM_BandFrameBytes)
    ->ArgsProduct({{200}, {60}, {0, 4, 12}, {0, 1}})
    ->ArgsProduct({{200}, {60}, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}, {0}})
    ->ArgsProduct({{80}, {24}, {0, 4, 12}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
