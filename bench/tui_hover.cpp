// bench-deps: nuvrel_tui
// Hover motion at 1,000 events a second: the cost of one motion message through the message switch
// (hit-testing and the watchers), and how many of those messages change the target and so call for
// a new frame. The program draws at most one frame per frame interval however many messages come,
// so only the per-message cost has to stay small: at 1,000 events a second the share of one core
// is events × time per event.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/line.hpp"

namespace {

using namespace nuvrel;

// A list of one-row items filling the body.
class rowsScreen : public tui::screen, public tui::itemLister {
 public:
  std::string name() const override { return "ROWS"; }
  tui::lines view(const tui::drawCtx&, int, int height) const override {
    tui::lines out;
    for (int i = 0; i < height; ++i) {
      const std::string text = "  row " + std::to_string(i);
      out.push_back(tui::textLine(static_cast<int>(text.size()), text, term::Style()));
    }
    return out;
  }
  std::optional<tui::listItems> listItems(const tui::drawCtx&, int, int height) const override {
    tui::listItems li;
    li.rowH = 1;
    li.count = 500;
    li.drawn = height;
    return li;
  }
  bool pickItem(tui::Model&, int) override { return true; }
};

std::shared_ptr<tui::Model> model() {
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->stack.push_back(std::make_shared<rowsScreen>());
  m->Update(term::WindowSizeMsg{160, 50});
  return m;
}

// The pointer sweeps the body as a hand does: across a row, then down one.
void BM_HoverMotion(benchmark::State& state) {
  auto m = model();
  int64_t i = 0;
  int64_t before = m->hv.changes;
  for (auto _ : state) {
    int x = static_cast<int>(i % 150);
    int y = 1 + static_cast<int>((i / 150) % 45);
    benchmark::DoNotOptimize(m->Update(term::MouseMotionMsg{{x, y, term::MouseButton::None, 0}}));
    ++i;
  }
  state.counters["changes_per_event"] =
      benchmark::Counter(static_cast<double>(m->hv.changes - before) / static_cast<double>(std::max<int64_t>(i, 1)));
  // Seconds of CPU per second at 1,000 events a second.
  state.counters["cpu_share_at_1000_per_s"] = benchmark::Counter(
      static_cast<double>(i) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HoverMotion);

// One frame after a change of target, for comparison with the motion cost.
void BM_FrameAfterHover(benchmark::State& state) {
  auto m = model();
  int y = 1;
  for (auto _ : state) {
    m->Update(term::MouseMotionMsg{{5, y, term::MouseButton::None, 0}});
    benchmark::DoNotOptimize(m->View());
    y = y % 40 + 1;
  }
}
BENCHMARK(BM_FrameAfterHover);

}  // namespace
