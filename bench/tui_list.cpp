// bench-deps: nuvrel_tui
// A district thread list that has grown page by page: drawing a 200x60 pane over 5,000 rows (and
// again after they changed, its columns sized anew over them), a live first page of 50 merged over
// 10,000 rows, and one filter keystroke over 10,000 rows.
#include <benchmark/benchmark.h>

#include <string>

#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/reading/thread_list.hpp"

namespace {

using namespace nuvrel;

std::vector<tui::threadRow> rowsOf(int n, int64_t first = 1) {
  std::vector<tui::threadRow> rs;
  rs.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    tui::threadRow r;
    r.ID = first + i;
    r.Title = "A thread about gardens and the weather, number " + std::to_string(first + i);
    r.Author = i % 7 == 0 ? "tom" : "gardener" + std::to_string(i % 50);
    r.District = "garden";
    r.Nuvrel = i % 3 == 0 ? "Roses" : "";
    r.Tags = {"roses", "soil"};
    r.Replies = i % 40;
    r.Last = 1767225600000 + i;
    rs.push_back(std::move(r));
  }
  return rs;
}

std::shared_ptr<tui::Model> model() {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  m->h = 62;
  return m;
}

// 5000 rows at 200x60, the cursor half way down.
auto drawnList(tui::Model& m) {
  auto l = tui::newDistrictList(m, "garden", "Garden");
  l->setRows(rowsOf(5000), "5000");
  l->cursor = 2500;
  l->sync(m, 200, 60);
  return l;
}

void BM_ListView(benchmark::State& state) {
  auto m = model();
  auto l = drawnList(*m);
  const tui::drawCtx dc(*m);
  for (auto _ : state) benchmark::DoNotOptimize(l->view(dc, 200, 60));
}
BENCHMARK(BM_ListView);

// The rows changed in place before every drawing: the columns are measured over all of them again.
void BM_ListViewRowsChanged(benchmark::State& state) {
  auto m = model();
  auto l = drawnList(*m);
  const tui::drawCtx dc(*m);
  for (auto _ : state) {
    l->touched();
    benchmark::DoNotOptimize(l->view(dc, 200, 60));
  }
}
BENCHMARK(BM_ListViewRowsChanged)->Unit(benchmark::kMicrosecond);

void BM_ListApplyLive(benchmark::State& state) {
  auto m = model();
  auto l = tui::newDistrictList(*m, "garden", "Garden");
  l->setRows(rowsOf(10000), "10000");
  // Two first pages in turn, so that every call merges 50 new rows over about 10,000.
  const std::vector<std::vector<tui::threadRow>> pages{rowsOf(50, 20000), rowsOf(50, 30000)};
  size_t turn = 0;
  for (auto _ : state) {
    auto page = pages[turn++ % 2];
    l->applyLive(std::move(page), "50", false);
  }
}
BENCHMARK(BM_ListApplyLive);

void BM_ListFilterKeystroke(benchmark::State& state) {
  auto m = model();
  auto l = tui::newDistrictList(*m, "garden", "Garden");
  l->setRows(rowsOf(10000), "");
  l->editing = true;
  term::KeyPressMsg bs;
  bs.code = term::KeyBackspace;
  term::KeyPressMsg o;
  o.text = "o";
  o.code = 'o';
  l->filter = "t";
  for (auto _ : state) {
    l->typed(*m, o);
    l->typed(*m, bs);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ListFilterKeystroke);

}  // namespace

BENCHMARK_MAIN();
