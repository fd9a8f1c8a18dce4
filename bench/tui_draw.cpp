// bench-deps: nuvrel_tui
// Drawing the interface: fitting and wrapping a 200-column mixed-script line, a whole 200x60 frame
// drawn and rendered, and the bytes written when a list's selection moves one row.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/tui_draw/demo_frame.hpp"
#include "term/renderer.hpp"
#include "tui/draw/fit.hpp"

namespace {

using namespace nuvrel;
using namespace nuvrel::tui;

// About 200 cells of Latin, accented, CJK and emoji text.
std::string mixedLine() {
  std::string s;
  const std::string parts[] = {"Thread about gardens ", "café naïve résumé ", "日本語のスレッド ", "🎉 party 🚲 ",
                               "👨‍👩‍👧 family ", "ok "};
  for (int i = 0; cw(s) < 200; ++i) s += parts[i % 6];
  return s;
}

void BM_FitMixedLine(benchmark::State& state) {
  std::string line = mixedLine();
  int w = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Fit(line, w));
}
BENCHMARK(BM_FitMixedLine)->Arg(200)->Arg(150)->Arg(240);

void BM_WrapMixedLine(benchmark::State& state) {
  std::string line = mixedLine();
  for (auto _ : state) benchmark::DoNotOptimize(Wrap(line, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_WrapMixedLine)->Arg(60)->Arg(200);

void BM_FrameViewAndRender(benchmark::State& state) {
  Theme th = houseTheme();
  term::SetDefaultProfile(term::Profile::TrueColor);
  term::Renderer r;
  size_t bytes = 0;
  for (auto _ : state) {
    term::View v;
    v.content = Frame(demo::frame(200, 60, demo::script::cjk, th));
    r.Resize(200, 60);  // every line repainted
    bytes = r.Frame(v).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FrameViewAndRender)->Unit(benchmark::kMicrosecond);

void BM_FrameViewOnly(benchmark::State& state) {
  Theme th = houseTheme();
  for (auto _ : state) benchmark::DoNotOptimize(Frame(demo::frame(200, 60, demo::script::cjk, th)));
}
BENCHMARK(BM_FrameViewOnly)->Unit(benchmark::kMicrosecond);

// Moving the selection from row 3 to row 4 changes two list rows; the bytes written against those
// two lines as drawn.
void BM_SelectionMoveBytes(benchmark::State& state) {
  Theme th = houseTheme();
  term::SetDefaultProfile(term::Profile::TrueColor);
  size_t bytes = 0, changed = 0;
  for (auto _ : state) {
    term::Renderer r;
    r.Resize(200, 60);
    term::View a, b;
    a.content = Frame(demo::frame(200, 60, demo::script::ascii, th, 3));
    b.content = Frame(demo::frame(200, 60, demo::script::ascii, th, 4));
    r.Frame(a);
    bytes = r.Frame(b).size();
  }
  term::View a, b;
  a.content = Frame(demo::frame(200, 60, demo::script::ascii, th, 3));
  b.content = Frame(demo::frame(200, 60, demo::script::ascii, th, 4));
  auto lineAt = [](const std::string& s, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = s.find('\n', at) + 1;
    return s.substr(at, s.find('\n', at) - at);
  };
  for (int y = 0; y < 60; ++y) {
    if (lineAt(a.content, y) != lineAt(b.content, y)) changed += lineAt(b.content, y).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["changedLineBytes"] = static_cast<double>(changed);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(changed);
}
BENCHMARK(BM_SelectionMoveBytes)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
