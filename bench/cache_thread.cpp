// bench-deps: nuvrel_cache
// Reading a kept thread of 5,000 posts back from the store: the whole read (file, envelope, the
// records' decoder, index upkeep) and, apart, what the envelope costs. Counts allocations per read.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "base/atomicfile.hpp"
#include "cache/envelope.hpp"
#include "cache/store.hpp"
#include "client/json.hpp"
#include "client/records_threads.hpp"

// The counting operator new below hands out malloc's memory and its delete frees it; GCC 12 inlines the delete
// at callers and then takes that free for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Bumped by the replaced operator new below, from whichever thread allocates, hence the atomic. It
// only grows, so a benchmark takes the difference between two readings.
std::atomic<int64_t> allocations{0};

}  // namespace

// Replaces the allocator for the whole program, so strings and vectors inside the library are
// counted too. A request for zero bytes asks malloc for one, because malloc(0) may return null and
// that would be taken for exhausted memory.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using namespace nuvrel;

client::Thread bigThread(int posts) {
  client::Thread t;
  t.ID = 1;
  t.District = "general";
  t.Title = "A long discussion";
  t.Author = "ann";
  for (int i = 0; i < posts; ++i) {
    client::Post p;
    p.ID = 1000 + i;
    // Replies form a tree in which a parent comes before its children: post 5 (ID 1005) answers
    // 1002, and post 1 answers 1000. The first post keeps its default parent.
    if (i > 0) p.ParentPost = 1000 + i / 2;
    p.CreatedAt = client::Time(std::chrono::milliseconds(1700000000000 + i * 1000));
    p.Author = "member" + std::to_string(i % 97);
    // The quotes and the line break have to be escaped in JSON, and é takes two bytes in UTF-8, so
    // the decoder meets more than plain ASCII.
    p.Body = "This is post number " + std::to_string(i) +
             ", with a few sentences of ordinary text. It quotes \"someone\", uses an é and a line\nbreak, "
             "and runs on for a while as real posts do, about two hundred bytes in all.";
    t.Posts.push_back(std::move(p));
  }
  return t;
}

// A cache in its own temporary folder, holding the one big thread. The random suffix keeps
// concurrent runs apart, and the folder goes when the benchmark function returns.
struct Store {
  fs::path dir = fs::temp_directory_path() / ("cache-bench-" + fsutil::RandomHex(6));
  std::shared_ptr<cache::Cache> c;
  Store() {
    c = cache::Cache::New(dir / "store", 0).value();
    // Without the stored thread there is nothing to measure, so a failed write ends the program.
    if (!c->PutThread(bigThread(5000))) std::abort();
  }
  ~Store() { fs::remove_all(dir); }
};

void BM_ReadKeptThread(benchmark::State& state) {
  Store s;
  const auto bytes = fs::file_size(s.c->Dir() / "thread-1.json");
  // Read after the store is filled, so that building and writing the thread stay out of the count.
  const int64_t before = allocations.load();
  for (auto _ : state) {
    auto e = s.c->Thread(1);
    if (!e || e->Value.Posts.size() != 5000) state.SkipWithError("thread not read back");
    benchmark::DoNotOptimize(e);
  }
  const double allocs = static_cast<double>(allocations.load() - before);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // kAvgIterations divides the total by the iterations: 50,000 allocations over 10 reads show as
  // 5,000.
  state.counters["allocs"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadKeptThread)->Unit(benchmark::kMillisecond);

void BM_EnvelopeOnly(benchmark::State& state) {
  const std::string data = client::json::Encode(bigThread(5000));
  const std::string env = cache::encodeEnvelope(1700000000000, data);
  for (auto _ : state) {
    // Each pass decodes a fresh copy of the envelope, and making that copy is part of the measured
    // time.
    std::string buf = env;
    auto e = cache::decodeEnvelope(buf);
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * env.size()));
}
BENCHMARK(BM_EnvelopeOnly)->Unit(benchmark::kMillisecond);

void BM_DecodeThreadOnly(benchmark::State& state) {
  const std::string data = client::json::Encode(bigThread(5000));
  for (auto _ : state) {
    auto t = client::json::Decode<client::Thread>(data);
    benchmark::DoNotOptimize(t);
  }
  // The rate is over the encoded thread alone, while BM_ReadKeptThread counts the whole file;
  // compare times rather than rates.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeThreadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
