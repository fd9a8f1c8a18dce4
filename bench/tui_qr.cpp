// bench-deps: nuvrel_tui
// A QR picture of a long web address: the encoder runs once per mask and each of the eight symbols
// is scored here, so this is the cost the link-code card pays once (it keeps the lines).
#include <benchmark/benchmark.h>

#include <string>

#include "tui/setup/qr.hpp"

namespace {

void BM_QRModules300(benchmark::State& state) {
  const std::string url = "https://board.example/web/#link=" + std::string(268, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(nuvrel::tui::qrModules(url));
}
BENCHMARK(BM_QRModules300)->Unit(benchmark::kMillisecond);

void BM_QRLines300(benchmark::State& state) {
  const std::string url = "https://board.example/web/#link=" + std::string(268, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(nuvrel::tui::qrLines(url));
}
BENCHMARK(BM_QRLines300)->Unit(benchmark::kMillisecond);

}  // namespace
