// bench-deps: nuvrel_tui
// Painting: a 3-row wordmark 100 columns wide along the house gradient with the shine on, and one
// 200-column plasma row in four bands; each reports the styling sequences a row carries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "art/font.hpp"
#include "fx/fx.hpp"
#include "term/style.hpp"
#include "tui/draw/artpaint.hpp"

namespace {

using namespace nuvrel;
using namespace nuvrel::tui;

double sgrPerRow(const std::vector<std::string>& rows) {
  size_t n = 0;
  for (const auto& r : rows)
    for (size_t at = r.find("\x1b["); at != std::string::npos; at = r.find("\x1b[", at + 2)) ++n;
  return rows.empty() ? 0 : static_cast<double>(n) / static_cast<double>(rows.size());
}

// The text of a small-font wordmark as near 100 columns as the words allow.
std::string wordmarkText() {
  std::string text;
  for (const char* word : {"NUVREL", " BOARD", " 2.0", " TALK", " ON", " IT", " X"})
    if (art::Width(text + word, true) <= 100) text += word;
  return text;
}

void BM_PaintArt(benchmark::State& state) {
  term::SetDefaultProfile(term::Profile::TrueColor);
  Theme th = houseTheme();
  std::string text = wordmarkText();
  auto rows = art::RenderSize(text, true, 100).rows;
  double t = 0;
  std::vector<std::string> out;
  for (auto _ : state) {
    out = paintArt(rows, th.Gradient(), true, 0.05 * t, t / 3, 0, th);
    benchmark::DoNotOptimize(out);
    t += 0.125;
  }
  state.counters["cols"] = art::Width(text, true);
  state.counters["sgr_per_row"] = sgrPerRow(out);
}

void BM_BandSpan(benchmark::State& state) {
  term::SetDefaultProfile(term::Profile::TrueColor);
  Theme th = houseTheme();
  auto bands = gradientBands(th.Gradient(), 0.2, 1, th);
  auto field = fx::PlasmaField(200, 1, 3.5, fx::NewPlasmaParams(fx::PlasmaSeed));
  std::string out;
  for (auto _ : state) {
    out = bandSpan(field[0], fx::ShadeRamp, 0, 200, bands);
    benchmark::DoNotOptimize(out);
  }
  state.counters["sgr_per_row"] = sgrPerRow({out});
}

BENCHMARK(BM_PaintArt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandSpan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
