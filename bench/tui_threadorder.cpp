// bench-deps: nuvrel_tui
// Reply-tree order of a 5,000-post thread: a mix of top-level posts, shallow replies and one long
// chain, in the order the board sends them.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "tui/draw/threadorder.hpp"

namespace {

struct post {
  int64_t id;
  std::optional<int64_t> parent;
};

std::vector<post> thread(int n) {
  std::vector<post> ps;
  ps.reserve(n);
  for (int i = 1; i <= n; ++i) {
    std::optional<int64_t> parent;
    if (i % 7 == 0) parent = i - 1;            // chain
    else if (i % 3 == 0) parent = i / 3;       // reply to an earlier post
    else if (i % 11 == 0) parent = n + i;      // parent outside the page
    ps.push_back({i, parent});
  }
  return ps;
}

void BM_ThreadOrder5000(benchmark::State& state) {
  const auto ps = thread(5000);
  for (auto _ : state) {
    auto out = nuvrel::tui::ThreadOrder(ps, [](const post& p) { return p.id; }, [](const post& p) { return p.parent; });
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ThreadOrder5000);

}  // namespace
