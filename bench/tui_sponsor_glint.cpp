// bench-deps: nuvrel_tui
// The sponsor name glint on every frame that draws a sponsored zone: the segments of one long name
// while the shine crosses it, and a whole BROWSE frame of 20 sponsored zones at 200x60.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "term/messages.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"

namespace {

using namespace nuvrel;

std::shared_ptr<tui::Model> model(int w, int h) {
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.Handle = "mira";
  d.Theme = std::make_shared<tui::Theme>(tui::houseTheme());
  auto m = tui::New(std::move(d));
  m->Update(term::WindowSizeMsg{w, h});
  return m;
}

void BM_SponsorNameSegs(benchmark::State& state) {
  auto m = model(200, 60);
  const std::string name = "Sponsored zone with a forty-char title!!";
  const auto st = term::Style().Foreground(term::Color::RGB(120, 160, 200));
  int64_t f = 0;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    m->animFrame = 3 + (f++ % 6);  // the shine on the name
    benchmark::DoNotOptimize(tui::sponsorNameSegs(dc, name, st));
  }
}
BENCHMARK(BM_SponsorNameSegs)->Unit(benchmark::kMicrosecond);

void BM_BrowseFrameSponsoredZones(benchmark::State& state) {
  auto m = model(200, 60);
  for (int z = 0; z < 20; ++z) {
    m->zones.push_back({.Slug = "z" + std::to_string(z), .Title = "Sponsored zone number " + std::to_string(z),
                        .Sponsored = true});
  }
  m->stack.push_back(tui::newBrowse("", ""));
  m->Update(term::WindowSizeMsg{200, 60});
  int64_t f = 0;
  for (auto _ : state) {
    m->animFrame = f++ % 12;
    benchmark::DoNotOptimize(tui::frameText(*m));
  }
}
BENCHMARK(BM_BrowseFrameSponsoredZones)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
