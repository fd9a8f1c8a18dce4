// bench-deps: nuvrel_tui
// The editor's costliest everyday work: one character typed in the middle of a long body (the
// whole text is cleaned and split again) and a mebibyte pasted into an editor without a limit.
#include <benchmark/benchmark.h>

#include <string>

#include "term/key.hpp"
#include "tui/writing/editor.hpp"

namespace {

using namespace nuvrel;

std::string body(size_t bytes) {
  const std::string para = "Words of a reply, some accents d\xc3\xa9j\xc3\xa0 vu and a \xe6\xbc\xa2 here.\n";
  std::string out;
  while (out.size() + para.size() <= bytes) out += para;
  return out;
}

void TypeInTheMiddle(benchmark::State& state) {
  tui::editor e = tui::newEditor(tui::edMulti, 40000);
  e.setText(body(20000));
  const term::Key key = *term::ParseKeystroke("x");
  for (auto _ : state) {
    e.cur = static_cast<int>(e.cl.size() / 2);
    e.key(key, 79);
    e.key(*term::ParseKeystroke("backspace"), 79);
  }
}
BENCHMARK(TypeInTheMiddle);

void PasteAMebibyte(benchmark::State& state) {
  const std::string paste = body(1 << 20);
  for (auto _ : state) {
    tui::editor e = tui::newEditor(tui::edMulti, 0);
    e.insert(paste);
    benchmark::DoNotOptimize(e.cl.size());
  }
}
BENCHMARK(PasteAMebibyte)->Unit(benchmark::kMillisecond);

}  // namespace
