// bench-deps: nuvrel_tui
// A long direct-message conversation in the reader: laid out and drawn at 120x40, and one live page
// (the newest messages and one more) merged into it and laid out again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/reading/reader.hpp"

namespace {

using namespace nuvrel;

// Also the newest ID a pane starts with, as IDs run from 1; the live merge counts on from here.
constexpr int held = 5000;

// Both ends are included and IDs ascend; even ones are by mira, odd ones by teo.
std::vector<tui::postRow> messages(int64_t from, int64_t to) {
  std::vector<tui::postRow> out;
  for (int64_t id = from; id <= to; ++id) {
    tui::postRow p;
    p.ID = id;
    p.Author = id % 2 == 0 ? "mira" : "teo";
    p.setAuthorKey(p.Author);
    p.Body = "Message " + std::to_string(id) + ": a few words about bread, the oven and when to meet, long enough "
             "to wrap over two rows of the pane.";
    out.push_back(std::move(p));
  }
  return out;
}

struct pane {
  pane() {
    tui::Deps d;
    d.NoSplash = true;
    m = tui::New(std::move(d));
    r = &tui::newConvReader(*m, 7, "teo", "teo", false, "");
    r->setMessages(messages(1, held), "older");
  }
  std::shared_ptr<tui::Model> m;
  tui::readerState* r;
};

// Each iteration needs a new pane, as a reader already synced would not be laid out from scratch.
// Making the 5,000 messages is kept out of the time.
void BM_ConvLayoutAndDraw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    pane p;
    state.ResumeTiming();
    p.r->sync(*p.m, 120, 40);
    auto out = p.r->view(tui::drawCtx(*p.m), 120, 40, true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvLayoutAndDraw)->Unit(benchmark::kMillisecond);

// One pane is kept for the whole run and laid out before timing. The first page is 4952 to 5001:
// 49 messages already held and one new. The ID must grow each time, or the page would bring
// nothing to add.
void BM_ConvLiveMerge(benchmark::State& state) {
  pane p;
  p.r->sync(*p.m, 120, 40);
  int64_t newest = held;
  for (auto _ : state) {
    ++newest;
    p.r->setMessages(messages(newest - 49, newest), "next");
    p.r->sync(*p.m, 120, 40);
    auto out = p.r->view(tui::drawCtx(*p.m), 120, 40, true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvLiveMerge)->Unit(benchmark::kMillisecond);

}  // namespace
