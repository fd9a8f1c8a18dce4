// bench-deps: nuvrel_sanitize
// Render over 20,000 bytes of text: mixed scripts (the common case), plain ASCII (the fast path),
// and text full of escape sequences and invisible characters (the hostile case).
#include <benchmark/benchmark.h>

#include <string>

#include "sanitize/sanitize.hpp"

namespace {

using nuvrel::sanitize::DefaultLimits;
using nuvrel::sanitize::Field;
using nuvrel::sanitize::Render;

// Repeats whole units only, so no UTF-8 sequence or escape is cut at the end. The 65-byte ASCII
// unit fits 307 times and gives 19,955 bytes, not 20,000. The unit must not be empty, or the loop
// would never end.
std::string fill(const std::string& unit, size_t bytes) {
  std::string out;
  while (out.size() + unit.size() <= bytes) out += unit;
  return out;
}

const std::string mixed = fill(
    "The quick brown fox, \u0431\u044b\u0441\u0442\u0440\u0430\u044f \u043b\u0438\u0441\u0430, "
    "\u03b3\u03c1\u03ae\u03b3\u03bf\u03c1\u03b7 \u03b1\u03bb\u03b5\u03c0\u03bf\u03cd, "
    "\u654f\u6377\u7684\u72d0\u72f8 \u0924\u0947\u091c\u093c \u0932\u094b\u092e\u0921\u093c\u0940 "
    "\u062b\u0639\u0644\u0628 \u0633\u0631\u064a\u0639 \ube60\ub978 \uc5ec\uc6b0 caf\u00e9 na\u0131\u0308ve "
    "\U0001F98A\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 1\uFE0F\u20E3\n",
    20000);

const std::string ascii = fill("Plain ASCII text of a post, with punctuation (and numbers 1234).\n", 20000);

// Each unit mixes a colour sequence, a hyperlink, a right-to-left override, zero-width characters,
// two stacked accents and a carriage return.
const std::string hostile =
    fill("a\x1b[1;31mb\x1b]8;;http://x.example/\x07link\x1b]8;;\x07\u202E\u200B\u200D\u0301\u0301\r\n", 20000);

// The limits are made once, outside the timed loop. Throughput counts the bytes of the input, not
// of what Render returns.
void run(benchmark::State& state, const std::string& text, Field kind) {
  const auto limits = DefaultLimits();
  for (auto _ : state) benchmark::DoNotOptimize(Render(text, kind, limits));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RenderMixedScripts(benchmark::State& state) { run(state, mixed, Field::body); }
void BM_RenderASCII(benchmark::State& state) { run(state, ascii, Field::body); }
void BM_RenderHostile(benchmark::State& state) { run(state, hostile, Field::body); }
void BM_RenderTitle(benchmark::State& state) {
  // The cut counts bytes, not characters; 180 falls inside the first 206-byte unit, before its
  // newline.
  const std::string title = mixed.substr(0, 180);
  run(state, title, Field::title);
}

BENCHMARK(BM_RenderMixedScripts);
BENCHMARK(BM_RenderASCII);
BENCHMARK(BM_RenderHostile);
BENCHMARK(BM_RenderTitle);

}  // namespace
