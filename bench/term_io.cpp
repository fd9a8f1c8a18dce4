// bench-deps: nuvrel_term
// The terminal framework's hot paths: decoding input and rendering a changed frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "term/decoder.hpp"
#include "term/renderer.hpp"
#include "term/style.hpp"
#include "term/width.hpp"

namespace {

using namespace nuvrel::term;

// 1 MiB of what a terminal sends: typing (ASCII and UTF-8), keys with modifiers, SGR mouse
// motion and clicks, a colour answer and bracketed pastes.
std::string mixedInput() {
  const std::vector<std::string> pieces{
      "hello world ",
      "héllo wörld ✓ 日本 ",
      "\x1b[A",
      "\x1b[1;5C",
      "\x1b[15~",
      "\x03",
      "\x1b"
      "a",
      "\x1b[<35;120;40M",
      "\x1b[<0;12;7M\x1b[<0;12;7m",
      "\x1b[<64;3;3M",
      "\x1b]11;rgb:1e1e/1e1e/2e2e\x1b\\",
      "\x1b[200~pasted text\nwith lines\x1b[201~",
      "\x1b[I\x1b[O",
  };
  std::string out;
  size_t i = 0;
  while (out.size() < (1u << 20)) out += pieces[i++ % pieces.size()];
  out.resize(1u << 20);
  return out;
}

void BM_Decode1MiB(benchmark::State& state) {
  std::string input = mixedInput();
  std::vector<Msg> out;
  for (auto _ : state) {
    Decoder d;
    out.clear();
    // Reads of 4 KiB, as the program's input thread makes them.
    for (size_t off = 0; off < input.size(); off += 4096) {
      d.Feed(std::string_view(input).substr(off, 4096), out);
    }
    d.Flush(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["msgs"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Decode1MiB)->Unit(benchmark::kMillisecond);

// 64 KiB of typed text in one read, as a paste arrives from a terminal without bracketed paste:
// its cost grows with its length, not with its length times the longest key.
void BM_DecodeTyped64KiB(benchmark::State& state) {
  std::string input;
  while (input.size() < (64u << 10)) input += "typed héllo 日本語 👍🏽 ";
  while (input.size() > (64u << 10)) input.pop_back();
  std::vector<Msg> out;
  for (auto _ : state) {
    Decoder d;
    out.clear();
    d.Feed(input, out);
    d.Flush(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["keys"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DecodeTyped64KiB)->Unit(benchmark::kMicrosecond);

// A styled 200x60 frame where every line differs from the last frame: the worst case of the
// line-diff renderer.
std::string frameText(int gen) {
  Style a, b;
  a.Foreground(Color::RGB(200, 120, 40)).Bold();
  b.Foreground(Color::RGB(90, 160, 220));
  std::string out;
  for (int y = 0; y < 60; ++y) {
    if (y > 0) out += '\n';
    std::string left = "row " + std::to_string(y) + " gen " + std::to_string(gen) + " · ";
    out += a.Render(left, Profile::TrueColor);
    out += b.Render(std::string(200 - left.size() - 10, 'x'), Profile::TrueColor);
    out += "日本語ab";
  }
  return out;
}

// Renders two generations of a 200x60 frame in turn, so every frame changes every row; the
// views are made before timing.
void renderAlternating(benchmark::State& state, std::string (*make)(int)) {
  Renderer r;
  r.Resize(200, 60);
  std::vector<View> views(2);
  views[0].content = make(0);
  views[1].content = make(1);
  r.Frame(views[1]);
  size_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    std::string out = r.Frame(views[i++ & 1]);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_RenderChanged200x60(benchmark::State& state) { renderAlternating(state, frameText); }
BENCHMARK(BM_RenderChanged200x60)->Unit(benchmark::kMicrosecond);

// A 200x60 frame of mixed-script rows (Latin, Cyrillic, Greek, CJK, Hangul, Arabic, Devanagari,
// emoji with modifiers and joiners), styled and with a link; every row differs between
// generations. Cut to 200 cells by the renderer as the view does not fit them itself.
std::string mixedFrame(int gen) {
  static const std::vector<std::string> words{
      "naïve café ",    "Привет мир ",     "γειά σου ",          "日本語のテキスト ",   "한국어 문장 ",
      "مرحبا بالعالم ", "नमस्ते दुनिया ",     "👍🏽 ",          "👨‍👩‍👧 ", "🇩🇪 ",
      "❤️ ",        "e\u0301t\u00e9 ", "plain ascii words ", "中文字符 ",           "ok ",
  };
  Style a, b;
  a.Foreground(Color::RGB(200, 120, 40)).Bold();
  b.Foreground(Color::RGB(90, 160, 220)).Underline();
  std::string out;
  for (int y = 0; y < 60; ++y) {
    if (y > 0) out += '\n';
    out += a.Render("row " + std::to_string(y) + " gen " + std::to_string(gen) + " ", Profile::TrueColor);
    out += "\x1b]8;id=r" + std::to_string(y) + ";https://example.com/" + std::to_string(y) + "\alink\x1b]8;;\a ";
    std::string text;
    for (size_t i = 0; Width(text, WidthMode::Grapheme) < 230; ++i) text += words[(i + y + gen) % words.size()];
    out += b.Render(text, Profile::TrueColor);
  }
  return out;
}

void BM_MixedScriptView200x60(benchmark::State& state) {
  int gen = 0;
  for (auto _ : state) {
    std::string v = mixedFrame(gen++ & 1);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_MixedScriptView200x60)->Unit(benchmark::kMicrosecond);

// Rendering alone: arg 1 measures clusters, 0 code points.
void BM_RenderMixedScript200x60(benchmark::State& state) {
  SetWidthMode(state.range(0) != 0 ? WidthMode::Grapheme : WidthMode::CodePoint);
  renderAlternating(state, mixedFrame);
}
BENCHMARK(BM_RenderMixedScript200x60)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
