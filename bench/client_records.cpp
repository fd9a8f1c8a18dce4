// bench-deps: nuvrel_client nlohmann_json::nlohmann_json simdjson::simdjson
// Decoding a large thread list answer into records, beside nlohmann/json and simdjson merely parsing
// the same bytes into their document trees. The answer is about 8 MiB, the largest the client accepts.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>

#include "client/json.hpp"
#include "client/json_codec.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// A list page read for its threads' ids alone: the decoder walks every key and value as it does
// for the records, and makes next to nothing.
struct idOnly {
  int64_t ID = 0;
  bool operator==(const idOnly&) const = default;
};
template <>
inline constexpr auto json::Fields<idOnly> = json::Table{json::Field{&idOnly::ID, "id"}};
struct idsPage {
  std::vector<idOnly> Threads;
  bool operator==(const idsPage&) const = default;
};
template <>
inline constexpr auto json::Fields<idsPage> = json::Table{json::Field{&idsPage::Threads, "threads"}};
NUVREL_JSON_CODEC(idOnly)
NUVREL_JSON_CODEC(idsPage)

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

Post post(std::mt19937_64& rng, int64_t id) {
  Post p;
  p.ID = (int64_t{1} << 53) + id;
  if (id > 1) p.ParentPost = p.ID - 1 - static_cast<int64_t>(rng() % static_cast<uint64_t>(id - 1));
  p.CreatedAt = Time{std::chrono::milliseconds{1'760'000'000'000 + id * 60'000}};
  p.Author = word(rng, 3, 14);
  p.AuthorClass = rng() % 4 == 0 ? "agent" : "member";
  p.IsBot = p.AuthorClass == "agent";
  p.Body = sentence(rng, 10 + rng() % 70) + (rng() % 4 == 0 ? "\n\n> \"quoted\" \xE2\x80\x94 caf\xC3\xA9" : "");
  if (rng() % 10 == 0) p.EditedAt = p.CreatedAt + std::chrono::minutes{5};
  if (rng() % 50 == 0) p.HiddenRule = "No spam", p.HiddenRuleID = 3, p.Expandable = true;
  return p;
}

// Items made by `make` join `list` while `whole`, encoded, stays within the answer size.
template <class Whole, class Item, class Make>
std::string fill(Whole& whole, std::vector<Item>& list, Make make) {
  size_t size = json::Encode(whole).size();
  for (int64_t id = 1;; ++id) {
    Item item = make(id);
    size += json::Encode(item).size() + 1;
    if (size > kAnswerBytes) break;
    list.push_back(std::move(item));
  }
  return json::Encode(whole);
}

// A page of a thread list, and one thread with its posts.
enum answerKind { threadList, threadPosts };

const std::string& sharedAnswer(answerKind kind) {
  static const std::string list = [] {
    std::mt19937_64 rng(42);
    ThreadPage page;
    page.NextCursor = "eyJvZmZzZXQiOjUwMH0";
    return fill(page, page.Threads, [&](int64_t id) { return summary(rng, id); });
  }();
  static const std::string posts = [] {
    std::mt19937_64 rng(7);
    Thread thread;
    static_cast<ThreadSummary&>(thread) = summary(rng, 1);
    return fill(thread, thread.Posts, [&](int64_t id) { return post(rng, id); });
  }();
  return kind == threadList ? list : posts;
}

// Runs `once` per iteration and counts the answer's bytes as processed.
template <class F>
void measure(benchmark::State& state, answerKind kind, F once) {
  for (auto _ : state) once();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sharedAnswer(kind).size()));
}

template <class T>
void keep(benchmark::State& state, const Result<T>& decoded) {
  if (!decoded) state.SkipWithError(decoded.error().text().c_str());
  benchmark::DoNotOptimize(decoded);
}

// The way the client reads an answer body it owns: no copy of the text.
template <class T>
void decodeOwned(benchmark::State& state, answerKind kind) {
  std::string body = sharedAnswer(kind);
  measure(state, kind, [&] { keep(state, json::DecodePadded<T>(body)); });
}
void BM_DecodeThreadPage(benchmark::State& state) { decodeOwned<ThreadPage>(state, threadList); }
BENCHMARK(BM_DecodeThreadPage)->Unit(benchmark::kMillisecond);
void BM_DecodeThread(benchmark::State& state) { decodeOwned<Thread>(state, threadPosts); }
BENCHMARK(BM_DecodeThread)->Unit(benchmark::kMillisecond);

// The walk alone: what decoding the list costs beyond it is making and freeing the records.
void BM_WalkThreadPage(benchmark::State& state) { decodeOwned<idsPage>(state, threadList); }
BENCHMARK(BM_WalkThreadPage)->Unit(benchmark::kMillisecond);

// The same, with each result freed outside the timed part: the difference is what freeing the
// records costs.
template <class T>
void decodeKept(benchmark::State& state, answerKind kind) {
  std::string body = sharedAnswer(kind);
  for (auto _ : state) {
    auto decoded = json::DecodePadded<T>(body);
    keep(state, decoded);
    state.PauseTiming();
    decoded = Result<T>{};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
void BM_DecodeThreadPageNotFreed(benchmark::State& state) { decodeKept<ThreadPage>(state, threadList); }
BENCHMARK(BM_DecodeThreadPageNotFreed)->Unit(benchmark::kMillisecond);
void BM_DecodeThreadNotFreed(benchmark::State& state) { decodeKept<Thread>(state, threadPosts); }
BENCHMARK(BM_DecodeThreadNotFreed)->Unit(benchmark::kMillisecond);

// One invalid UTF-8 byte in one post: the answer is repaired (U+FFFD) before it is decoded.
void BM_DecodeThreadWithABadByte(benchmark::State& state) {
  std::string body = sharedAnswer(threadPosts);
  body[body.find("\"body\":\"") + 8] = '\xff';
  measure(state, threadPosts, [&] { keep(state, json::DecodePadded<Thread>(body)); });
}
BENCHMARK(BM_DecodeThreadWithABadByte)->Unit(benchmark::kMillisecond);

// From a view of text it does not own: the text is copied into a padded buffer first.
void BM_DecodeCopying(benchmark::State& state, answerKind kind) {
  measure(state, kind, [&] { keep(state, json::Decode<ThreadPage>(sharedAnswer(kind))); });
}
BENCHMARK_CAPTURE(BM_DecodeCopying, threadList, threadList)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state, answerKind kind) {
  measure(state, kind, [&] {
    auto doc = nlohmann::json::parse(sharedAnswer(kind));
    benchmark::DoNotOptimize(doc);
  });
}
BENCHMARK_CAPTURE(BM_NlohmannParse, threadList, threadList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NlohmannParse, threadPosts, threadPosts)->Unit(benchmark::kMillisecond);

// The floor for decoding: simdjson's bare DOM parse of the same padded bytes.
void BM_SimdjsonParse(benchmark::State& state, answerKind kind) {
  simdjson::padded_string body(sharedAnswer(kind));
  simdjson::dom::parser parser;
  measure(state, kind, [&] {
    simdjson::dom::element doc;
    if (parser.parse(body).get(doc) != simdjson::SUCCESS) state.SkipWithError("parse");
    benchmark::DoNotOptimize(doc);
  });
}
BENCHMARK_CAPTURE(BM_SimdjsonParse, threadList, threadList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimdjsonParse, threadPosts, threadPosts)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state, answerKind kind) {
  auto page = json::Decode<ThreadPage>(sharedAnswer(kind));
  measure(state, kind, [&] {
    auto text = json::Encode(*page);
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK_CAPTURE(BM_Encode, threadList, threadList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvrel::client
