// bench-deps: nuvrel_fx
// Effect fields at the sizes they are drawn: every field at 200x60 (a splash or screensaver frame)
// and the plasma at 200x1 (the header band). One frame is due every 125 ms.
#include <benchmark/benchmark.h>

#include <functional>

#include "fx/fx.hpp"

namespace {

using namespace nuvrel::fx;

// One row of the benchmark table: the name it is registered under, the field's width and height,
// and a call taking width, height and time in seconds with the effect's parameters already bound.
struct Case {
  const char* name;
  int w, h;
  std::function<Field(int, int, double)> make;
};

}  // namespace

int main(int argc, char** argv) {
  // Parameters are made once, ahead of the timed loops, so the figures cover only computing a
  // field.
  const auto plasma = NewPlasmaParams(PlasmaSeed);
  const auto tunnel = NewTunnelParams(SplashSeed);
  const auto rain = NewRainParams(SplashSeed);
  const auto stars = NewStarParams(SaverSeed);
  const auto fire = NewFireParams(EmbersSeed);
  const auto side = NewSideParams(PlasmaSeed);
  // The lambdas refer to the parameters above, and the registered benchmarks refer to these rows,
  // so both must live until RunSpecifiedBenchmarks returns.
  const Case cases[] = {
      {"Plasma", 200, 60, [&](int w, int h, double t) { return PlasmaField(w, h, t, plasma); }},
      {"PlasmaBand", 200, 1, [&](int w, int h, double t) { return PlasmaField(w, h, t, plasma); }},
      {"Tunnel", 200, 60, [&](int w, int h, double t) { return TunnelField(w, h, t, tunnel); }},
      {"Spiral", 200, 60, [&](int w, int h, double t) { return TunnelField(w, h, t, SpiralTunnel); }},
      {"Rain", 200, 60, [&](int w, int h, double t) { return RainField(w, h, t, rain); }},
      {"Stars", 200, 60, [&](int w, int h, double t) { return StarField(w, h, t, stars); }},
      {"Warp", 200, 60, [&](int w, int h, double t) { return StarField(w, h, t, WarpStars); }},
      {"Fire", 200, 60, [&](int w, int h, double t) { return FireField(w, h, t, fire); }},
      {"Side", 200, 60, [&](int w, int h, double t) { return SideField(w, h, t, side); }},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) {
      // Starts at zero whenever the library calls the function, so runs with equal iteration
      // counts draw the same frames.
      double t = 0;
      for (auto _ : state) {
        benchmark::DoNotOptimize(c.make(c.w, c.h, t));
        // One frame's step of 125 ms: eight iterations advance the effect by one second.
        t += 0.125;
      }
    })->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
