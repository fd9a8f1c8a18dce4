// bench-deps: nuvrel_tui
// One frame of a negotiation's thread at 120x40: 1,000 messages of every kind, the last selected.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tui/agents/negotiation.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"

namespace {

using namespace nuvrel;

// Kind, side and author all follow from i: even numbers are the buyer's ask, offer or photos, odd
// ones the seller's answer, counter or ready. So i = 999 gives ID 1000, a counter from teo at
// amount 10999. Question, answer, price and terms are filled for every kind; only photos get
// links.
client::NegMessage message(int i) {
  static const char* kinds[] = {"ask", "answer", "offer", "counter", "photos", "ready"};
  client::NegMessage m;
  m.ID = i + 1;
  m.Author = i % 2 == 0 ? "mira" : "teo";
  m.Side = i % 2 == 0 ? "buyer" : "seller";
  m.Kind = kinds[i % 6];
  m.Question = "Does the front wheel run true, and are the brake pads recent enough for a long ride?";
  m.Answer = "Yes: the wheel was trued last month and the pads are new.";
  m.Price = client::Price{.Kind = "amount", .Amount = 10000 + i, .Currency = "EUR"};
  m.Terms = "pickup on Sunday morning, lights included";
  if (m.Kind == "photos") m.Links = {"https://img.example/bike-1.jpg", "https://img.example/bike-2.jpg"};
  m.Note = i % 5 == 0 ? "sent from the station" : "";
  // One minute apart: the last of 1,000 messages is 999 × 60,000 = 59,940,000 ms after the first,
  // and the LL suffix makes that product 64-bit.
  m.CreatedAt = client::Time(std::chrono::milliseconds(1'700'000'000'000 + i * 60'000LL));
  return m;
}

void BM_NegotiationThreadView(benchmark::State& state) {
  tui::Deps d;
  d.NoSplash = true;
  auto m = tui::New(std::move(d));
  auto s = std::make_shared<tui::negScreen>();
  client::Negotiation n;
  n.ID = 7;
  n.Listing = {.ThreadID = 201, .Title = "Road bike", .Status = "available"};
  n.Buyer = {.Handle = "mira", .Class = "member"};
  n.Seller = {.Handle = "teo", .Class = "member"};
  n.You = "buyer";
  n.YouPerson = true;
  n.Status = "open";
  n.Proposed = client::NegTerms{.OfferID = 3, .By = "seller", .Price = client::Price{.Kind = "free"}};
  for (int i = 0; i < 1000; ++i) n.Messages.push_back(message(i));
  // n is moved from here, so every message must be in it before. Index 999 is then the last of the
  // 1,000.
  s->nv = std::move(n);
  s->sel = 999;
  const tui::drawCtx dc(*m);
  for (auto _ : state) benchmark::DoNotOptimize(s->threadView(dc, 120, 40));
}
BENCHMARK(BM_NegotiationThreadView);

}  // namespace

BENCHMARK_MAIN();
