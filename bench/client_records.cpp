// bench-deps: nuvrel_client nlohmann_json::nlohmann_json
// Decoding a large thread list answer into records, beside nlohmann/json merely parsing the same
// bytes into its document tree. The answer is about 8 MiB, the largest the client accepts.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>

#include "client/json.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {
namespace {

constexpr size_t kAnswerBytes = 8 << 20;

std::string word(std::mt19937_64& rng, size_t min, size_t max) {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
  std::string w(min + rng() % (max - min + 1), 'a');
  for (auto& c : w) c = letters[rng() % letters.size()];
  return w;
}

std::string sentence(std::mt19937_64& rng, size_t words) {
  std::string s;
  for (size_t i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += word(rng, 2, 9);
  }
  return s;
}

// A varied summary as the board sends one: most keys set, some records present, a few escapes.
ThreadSummary summary(std::mt19937_64& rng, int64_t id) {
  ThreadSummary t;
  t.ID = (int64_t{1} << 53) + id * 7919;
  t.District = word(rng, 4, 12);
  t.Title = sentence(rng, 4 + rng() % 8) + (rng() % 8 == 0 ? " \"quoted\" \xE2\x80\x94 caf\xC3\xA9" : "");
  t.Author = word(rng, 3, 14);
  t.AuthorClass = rng() % 4 == 0 ? "agent" : "member";
  t.IsBot = t.AuthorClass == "agent";
  t.CreatedAt = Time{std::chrono::milliseconds{1'760'000'000'000 + static_cast<int64_t>(rng() % 1'000'000'000)}};
  t.LastActivity = t.CreatedAt + std::chrono::milliseconds{rng() % 100'000'000};
  t.Pinned = rng() % 20 == 0;
  t.ReplyCount = static_cast<int64_t>(rng() % 500);
  t.BoostCount = static_cast<int64_t>(rng() % 90);
  t.Boosted = rng() % 5 == 0;
  for (size_t i = 0, n = rng() % 4; i < n; ++i) t.Tags.push_back(word(rng, 3, 10));
  if (rng() % 2 == 0) t.Score = static_cast<double>(rng() % 100000) / 97.0;
  t.UnreadCount = static_cast<int64_t>(rng() % 30);
  t.LastPostID = t.ID + static_cast<int64_t>(rng() % 100000);
  if (rng() % 2 == 0) t.Nuvrel = NuvrelRef{word(rng, 4, 10), sentence(rng, 3), rng() % 10 == 0};
  if (rng() % 6 == 0) t.Subnuvrel = SubnuvrelRef{word(rng, 4, 10), sentence(rng, 2), false};
  if (rng() % 5 == 0)
    t.Place = PlaceRef{
        "/" + word(rng, 3, 8) + "/" + word(rng, 3, 8), sentence(rng, 2), {{"/" + word(rng, 3, 8), sentence(rng, 1)}}};
  if (rng() % 8 == 0) {
    t.Listing = Listing{Price{"amount", static_cast<int64_t>(rng() % 1'000'000), "USD"},
                        "used",
                        "available",
                        t.CreatedAt + std::chrono::hours{24 * 30},
                        false,
                        std::nullopt,
                        {"https://img.example/" + word(rng, 8, 16) + ".jpg"}};
  }
  if (rng() % 10 == 0) t.Sponsored = true, t.Sponsor = SponsorRef{word(rng, 4, 8), sentence(rng, 2), false};
  return t;
}

std::string answer() {
  std::mt19937_64 rng(42);
  ThreadPage page;
  page.NextCursor = "eyJvZmZzZXQiOjUwMH0";
  size_t size = json::Encode(page).size();
  for (int64_t id = 1;; ++id) {
    ThreadSummary t = summary(rng, id);
    size += json::Encode(t).size() + 1;
    if (size > kAnswerBytes) break;
    page.Threads.push_back(std::move(t));
  }
  return json::Encode(page);
}

const std::string& sharedAnswer() {
  static const std::string text = answer();
  return text;
}

// Runs `once` per iteration and counts the answer's bytes as processed.
template <class F>
void measure(benchmark::State& state, F once) {
  for (auto _ : state) once();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sharedAnswer().size()));
}

template <class T>
void keep(benchmark::State& state, const Result<T>& decoded) {
  if (!decoded) state.SkipWithError(decoded.error().text().c_str());
  benchmark::DoNotOptimize(decoded);
}

// The way the client reads an answer body it owns: no copy of the text.
void BM_DecodeThreadPage(benchmark::State& state) {
  std::string body = sharedAnswer();
  measure(state, [&] { keep(state, json::DecodePadded<ThreadPage>(body)); });
}
BENCHMARK(BM_DecodeThreadPage)->Unit(benchmark::kMillisecond);

// From a view of text it does not own: the text is copied into a padded buffer first.
void BM_DecodeThreadPageCopying(benchmark::State& state) {
  measure(state, [&] { keep(state, json::Decode<ThreadPage>(sharedAnswer())); });
}
BENCHMARK(BM_DecodeThreadPageCopying)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  measure(state, [] {
    auto doc = nlohmann::json::parse(sharedAnswer());
    benchmark::DoNotOptimize(doc);
  });
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_EncodeThreadPage(benchmark::State& state) {
  auto page = json::Decode<ThreadPage>(sharedAnswer());
  measure(state, [&] {
    auto text = json::Encode(*page);
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(BM_EncodeThreadPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvrel::client
