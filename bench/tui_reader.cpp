// bench-deps: nuvrel_tui
// The reader's layout, which runs after every message: a 200-post thread with replies, quotes and
// links, laid out again at the same width (every body from the cache) and after a width change
// (every body wrapped again).
#include <benchmark/benchmark.h>

#include <string>

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/reading/reader.hpp"

namespace {

using namespace nuvrel;

client::Thread thread(int n) {
  client::Thread t;
  t.ID = 1;
  t.Title = "A long thread";
  for (int i = 1; i <= n; ++i) {
    client::Post p;
    p.ID = i;
    if (i % 3 == 0) p.ParentPost = i - 1;
    p.Author = "member" + std::to_string(i % 17);
    p.Body = "> quoting what came before, at some length so that it wraps\n\nA reply with a link to "
             "https://example.org/path/" + std::to_string(i) + " and a few more words to wrap over the rows of the pane.";
    t.Posts.push_back(std::move(p));
  }
  return t;
}

struct pane {
  pane() {
    tui::Deps d;
    d.NoSplash = true;
    m = tui::New(std::move(d));
    tui::threadRow row;
    row.ID = 1;
    r = &tui::newReader(*m, row);
    r->setThread(thread(200));
  }
  std::shared_ptr<tui::Model> m;
  tui::readerState* r;
};

void BM_SyncWarm(benchmark::State& state) {
  pane p;
  p.r->sync(*p.m, 100, 40);
  for (auto _ : state) {
    p.r->sync(*p.m, 100, 40);
    benchmark::DoNotOptimize(p.r->last->lines_.win.data());
  }
}
BENCHMARK(BM_SyncWarm)->Unit(benchmark::kMicrosecond);

void BM_SyncWidthChange(benchmark::State& state) {
  pane p;
  int w = 100;
  for (auto _ : state) {
    w = w == 100 ? 101 : 100;
    p.r->sync(*p.m, w, 40);
    benchmark::DoNotOptimize(p.r->last->lines_.win.data());
  }
}
BENCHMARK(BM_SyncWidthChange)->Unit(benchmark::kMicrosecond);

}  // namespace
