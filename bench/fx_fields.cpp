// bench-deps: nuvrel_fx
// Effect fields at the sizes they are drawn: every field at 200x60 (a splash or screensaver frame)
// and the plasma at 200x1 (the header band). One frame is due every 125 ms.
#include <benchmark/benchmark.h>

#include <functional>

#include "fx/fx.hpp"

namespace {

using namespace nuvrel::fx;

void frames(benchmark::State& state, const std::function<Field(int, int, double)>& make, int w, int h) {
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(make(w, h, t));
    t += 0.125;
  }
}

void BM_Plasma(benchmark::State& s) {
  auto p = NewPlasmaParams(SaverSeed);
  frames(s, [&](int w, int h, double t) { return PlasmaField(w, h, t, p); }, 200, 60);
}
void BM_PlasmaBand(benchmark::State& s) {
  auto p = NewPlasmaParams(PlasmaSeed);
  frames(s, [&](int w, int h, double t) { return PlasmaField(w, h, t, p); }, 200, 1);
}
void BM_Tunnel(benchmark::State& s) {
  auto p = NewTunnelParams(SplashSeed);
  frames(s, [&](int w, int h, double t) { return TunnelField(w, h, t, p); }, 200, 60);
}
void BM_Rain(benchmark::State& s) {
  auto p = NewRainParams(SplashSeed);
  frames(s, [&](int w, int h, double t) { return RainField(w, h, t, p); }, 200, 60);
}
void BM_Stars(benchmark::State& s) {
  auto p = NewStarParams(SaverSeed);
  frames(s, [&](int w, int h, double t) { return StarField(w, h, t, p); }, 200, 60);
}
void BM_Fire(benchmark::State& s) {
  auto p = NewFireParams(EmbersSeed);
  frames(s, [&](int w, int h, double t) { return FireField(w, h, t, p); }, 200, 60);
}
void BM_Side(benchmark::State& s) {
  auto p = NewSideParams(PlasmaSeed);
  frames(s, [&](int w, int h, double t) { return SideField(w, h, t, p); }, 200, 60);
}

BENCHMARK(BM_Plasma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlasmaBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tunnel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fire)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Side)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
