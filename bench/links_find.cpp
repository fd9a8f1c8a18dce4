// bench-deps: nuvrel_links
// Link finding over a 20,000-byte post: prose with a link every few lines, some of them warned
// about, and a post with no link at all.
#include <benchmark/benchmark.h>

#include <string>

#include "links/links.hpp"

namespace {

// Repeats the unit whole, never cutting a link or a UTF-8 sequence, so the result may fall short
// of the limit: the 92-byte prose line fits 217 times, giving 19,964 bytes. The unit must not be
// empty, or the loop would not end.
std::string fill(const std::string& unit, size_t bytes) {
  std::string out;
  while (out.size() + unit.size() <= bytes) out += unit;
  return out;
}

// The links vary in how they end: at a fragment, before a comma, with a bracket belonging to the
// address, and before a closing curly quote. One host has a Cyrillic letter among Latin ones.
const std::string post = fill(
    "As the notes say (see https://docs.example.org/guide/install#linux), the build needs cmake. "
    "Mirrors: http://mirror.example.net/pub/, https://bit.ly/3xYz and https://p\xd0\xb0ypal.com/login. "
    "Wikipedia has more: https://en.wikipedia.org/wiki/Foo_(bar). \xe2\x80\x9cQuoted https://a.example/q\xe2\x80\x9d "
    "and a plain paragraph of text with no links, about how http servers answer and what a host is.\n",
    20000);

const std::string prose =
    fill("A plain paragraph of text with no links at all, which is what most posts are; it has words.\n", 20000);

void BM_FindLinks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nuvrel::links::Find(post));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(post.size()));
}

// Shows the cost of scanning alone, to set against BM_FindLinks.
void BM_FindNoLinks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nuvrel::links::Find(prose));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(prose.size()));
}

// Examines one fixed address, so the time is per link and no byte rate is given.
void BM_Inspect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nuvrel::links::Inspect("https://docs.example.org/guide/install#linux"));
}

BENCHMARK(BM_FindLinks);
BENCHMARK(BM_FindNoLinks);
BENCHMARK(BM_Inspect);

}  // namespace
