// bench-deps: nuvrel_tui
// The editor's costliest everyday work: one character typed in the middle of a long body, ASCII
// and accented; a key in the middle of a text without a limit, alone and with the 80x20 view a frame
// draws after it, and right after an ideograph; a line pasted with a carriage return; and a mebibyte
// pasted into an editor without a limit (its time and the memory the editor holds after it,
// `held_MB`, and at most while it works, `peak_MB`).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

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

void typeInTheMiddle(benchmark::State& state, const char* typed) {
  tui::editor e = tui::newEditor(tui::edMulti, 40000);
  e.setText(body(static_cast<size_t>(state.range(0))));
  term::Key key;
  key.code = U'x';
  key.text = typed;
  const term::Key back = *term::ParseKeystroke("backspace");
  for (auto _ : state) {
    e.cur = static_cast<int>(e.cl.size() / 2);
    e.key(key, 79);
    e.key(back, 79);
  }
  state.counters["bytes"] = static_cast<double>(e.bytes());
}

void TypeInTheMiddle(benchmark::State& state) { typeInTheMiddle(state, "x"); }
BENCHMARK(TypeInTheMiddle)->Arg(20000)->Arg(39000)->Unit(benchmark::kMicrosecond);

void TypeAccentedInTheMiddle(benchmark::State& state) { typeInTheMiddle(state, "\xc3\xa9"); }
BENCHMARK(TypeAccentedInTheMiddle)->Arg(39000)->Unit(benchmark::kMicrosecond);

// One key an iteration, a letter and then backspace over it, with the cursor in the middle of an
// editor without a limit (1 MiB, its own cap, or 20 KB); the second form draws the 80x20 view after
// each key, as the composer does; the third types right after an ideograph.
void keyInTheMiddle(benchmark::State& state, bool drawn, bool afterIdeograph = false) {
  tui::editor e = tui::newEditor(tui::edMulti, 0);
  e.setText(body(static_cast<size_t>(state.range(0))));
  e.cur = static_cast<int>(e.cl.size() / 2);
  while (afterIdeograph && e.cl[size_t(e.cur) - 1] != "\xe6\xbc\xa2") ++e.cur;
  tui::editorLook look;
  look.Selected.Reverse();
  look.Accent.Bold();
  benchmark::DoNotOptimize(e.view(80, 20, true, look));
  term::Key letter;
  letter.code = U'x';
  letter.text = "x";
  const term::Key back = *term::ParseKeystroke("backspace");
  bool typed = false;
  for (auto _ : state) {
    e.key(typed ? back : letter, 79);
    typed = !typed;
    if (drawn) benchmark::DoNotOptimize(e.view(80, 20, true, look));
  }
  state.counters["bytes"] = static_cast<double>(e.bytes());
}

void KeyInTheMiddle(benchmark::State& state) { keyInTheMiddle(state, false); }
BENCHMARK(KeyInTheMiddle)->Arg(20000)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void KeyAndViewInTheMiddle(benchmark::State& state) { keyInTheMiddle(state, true); }
BENCHMARK(KeyAndViewInTheMiddle)->Arg(20000)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void KeyAfterAnIdeograph(benchmark::State& state) { keyInTheMiddle(state, true, true); }
BENCHMARK(KeyAfterAnIdeograph)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A line pasted with a carriage return, as a clipboard may hold it, in the middle of an editor without
// a limit, then deleted: the return becomes a line break only when the paste is cleaned with the text
// about it.
void PasteWithACarriageReturn(benchmark::State& state) {
  tui::editor e = tui::newEditor(tui::edMulti, 0);
  e.setText(body(static_cast<size_t>(state.range(0))));
  const int at = static_cast<int>(e.cl.size() / 2);
  for (auto _ : state) {
    e.cur = at;
    e.insert("two\r\nlines");
    e.replace(at, e.cur, "");
  }
  state.counters["bytes"] = static_cast<double>(e.bytes());
}
BENCHMARK(PasteWithACarriageReturn)->Arg(1 << 19)->Unit(benchmark::kMicrosecond);

size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

double maxRSS_MB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

void PasteAMebibyte(benchmark::State& state) {
  const std::string paste = body(1 << 20);
  double held = 0;
  static const double rss = maxRSS_MB();  // before the first run, which the library makes to size the rest
  for (auto _ : state) {
    size_t before = heapInUse();
    tui::editor e = tui::newEditor(tui::edMulti, 0);
    e.insert(paste);
    benchmark::DoNotOptimize(e.cl.size());
    held = static_cast<double>(heapInUse() - before) / (1 << 20);
  }
  state.counters["held_MB"] = held;
  // The program's peak grew by this much (the paste's own copy counted in): run it alone.
  state.counters["peak_MB"] = maxRSS_MB() - rss;
}
BENCHMARK(PasteAMebibyte)->Unit(benchmark::kMillisecond);

}  // namespace
