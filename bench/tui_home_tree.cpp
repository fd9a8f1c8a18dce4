// bench-deps: nuvrel_tui
// The wide Home layout's side columns as a frame asks for them: the directory tree's rows and its
// block over a large directory with ten districts open, and the info rail at a height that makes
// it try every shrink step (the frame draws it, and the focus checks and hover ask for it again).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/rail.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/info_rail.hpp"

namespace {

using namespace nuvrel;

std::shared_ptr<tui::Model> model() {
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.Handle = "mira";
  auto m = tui::New(std::move(d));
  m->Update(term::WindowSizeMsg{150, 40});
  for (int z = 0; z < 40; ++z) m->zones.push_back({.Slug = "z" + std::to_string(z), .Title = "Zone " + std::to_string(z)});
  for (int i = 0; i < 2000; ++i) {
    std::string zone = "z" + std::to_string(i % 40);
    m->districts.push_back({.Slug = "d" + std::to_string(i), .Zone = zone, .Title = "District " + std::to_string(i),
                            .Threads = 40, .Last = 1767225660000, .NuvrelCount = 4});
  }
  for (int i = 0; i < 10; ++i) {
    std::string d = "d" + std::to_string(i);
    auto& st = tui::zst(*m, d);
    for (int n = 0; n < 4; ++n) st.rows.push_back({.Slug = "n" + std::to_string(n), .Title = "Nuvrel", .Threads = 5});
    st.loaded = true;
    m->panes->tree.open["s:" + d] = true;
    m->panes->tree.open["d:z" + std::to_string(i % 40)] = true;
  }
  return m;
}

void BM_TreeRows(benchmark::State& state) {
  auto m = model();
  for (auto _ : state) benchmark::DoNotOptimize(m->panes->tree.rows(*m));
}
BENCHMARK(BM_TreeRows)->Unit(benchmark::kMicrosecond);

void BM_TreeBlock(benchmark::State& state) {
  auto m = model();
  const tui::drawCtx dc(*m);
  for (auto _ : state) benchmark::DoNotOptimize(m->panes->treeBlock(dc, m->geo.treeW));
}
BENCHMARK(BM_TreeBlock)->Unit(benchmark::kMicrosecond);

// One frame's worth: the draw, three focus checks and a hover.
void BM_InfoPanePerFrame(benchmark::State& state) {
  auto m = model();
  m->presence->loaded = true;
  for (int i = 0; i < 12; ++i) m->presence->rows.push_back({.Handle = "person" + std::to_string(i)});
  m->acts->loaded = true;
  for (int i = 0; i < 20; ++i) m->acts->rows.push_back({.Slug = "d" + std::to_string(i), .Posts = 3});
  for (int i = 0; i < 20; ++i) m->districts[static_cast<size_t>(i)].Subscribed = true;
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(tui::infoPane(dc, 27, 8));
  }
}
BENCHMARK(BM_InfoPanePerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
