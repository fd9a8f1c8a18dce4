// bench-deps: nuvrel_tui
// One frame of the header animation on idle Home, as the clock's tick brings it (the band, the
// wordmark and its sides moving, nothing else): the bytes the renderer writes for it, and the
// frame's `Update`, view and render, at 200x60 for the default animation (the shade plasma) and each
// of the twelve, and at 80x24 for three, on the real model (a board's name, no content). "whole":
// each tick follows a message that changes nothing (the same size again), so the frame is built and
// compared whole, as every band frame was before a tick built the band's rows alone. Then Home with
// content and replies unread, whose mark moves under the band. NUVREL_BENCH_256 set: the 256-colour
// profile the real program has under TERM=xterm-256color, instead of 24-bit colour.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "frame_times.hpp"
#include "term/messages.hpp"
#include "term/renderer.hpp"
#include "term/style.hpp"
#include "thread_page.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/reading/thread_list.hpp"

namespace {

using namespace nuvrel;

struct home {
  home(int w, int h, const std::string& anim) {
    term::SetDefaultProfile(std::getenv("NUVREL_BENCH_256") != nullptr ? term::Profile::ANSI256
                                                                       : term::Profile::TrueColor);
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
  // Frames as the state asks; their medians and mean bytes as counters.
  void run(benchmark::State& state, bool whole) {
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
      bytes += step(whole);
      ++frames;
    }
    times.report(state);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
    if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << m->View().content << "\n";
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
  s.run(state, whole);
  state.counters["rows"] = s.m->geo.bandRows + s.m->geo.mastRows;
}
BENCHMARK(BM_BandFrameBytes)
    ->ArgsProduct({{200}, {60}, {0, 4, 12}, {0, 1}})
    ->ArgsProduct({{200}, {60}, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}, {0}})
    ->ArgsProduct({{80}, {24}, {0, 4, 12}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

// Home with content, as the real program idles on it: districts in the tree, a page of threads in the
// list, and 59 replies unread, so the replies mark breathes in the header and in the rail with the
// clock (a step every second frame). The same measures, by size; "whole" as above.
void BM_BandFrameReplies(benchmark::State& state) {
  home s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "");
  tui::Model& m = *s.m;
  for (int z = 0; z < 6; ++z) {
    m.zones.push_back({.Slug = "z" + std::to_string(z), .Title = "Zone " + std::to_string(z)});
  }
  for (int i = 0; i < 60; ++i) {
    m.districts.push_back({.Slug = "d" + std::to_string(i),
                           .Zone = "z" + std::to_string(i % 6),
                           .Title = "District " + std::to_string(i),
                           .Threads = 40,
                           .NuvrelCount = 4});
  }
  client::ThreadPage page = bench::mixedTitles([](int64_t i) { return "d" + std::to_string(i % 60); });
  m.Update(tui::listMsg{.uid = m.home->uid, .gen = m.home->gen, .page = std::move(page), .fresh = true});
  m.Update(tui::unreadMsg{.counts = {.RepliesUnread = 59}});
  s.r.Frame(m.View());
  const bool whole = state.range(2) != 0;
  state.SetLabel(whole ? "whole" : "");
  s.run(state, whole);
}
BENCHMARK(BM_BandFrameReplies)
    ->ArgsProduct({{200}, {60}, {0, 1}})
    ->ArgsProduct({{80}, {24}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
