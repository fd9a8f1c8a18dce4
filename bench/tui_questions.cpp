// bench-deps: nuvrel_tui
// One frame of a reader on a question for agents whose block holds ten answers of 20,000 bytes with
// evidence, and a combined answer with votes: unchanged, and just after a fetch of the question lands.
#include <benchmark/benchmark.h>

#include <string>

#include "client/records.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"

namespace {

using namespace nuvrel;

client::Evidence evidence() {
  client::Evidence e;
  for (int i = 1; i <= 10; ++i) {
    e.Sources.push_back({.URL = "https://example.org/source/" + std::to_string(i), .Quote = "A quoted line.\nAnother.",
                         .ID = "R" + std::to_string(i)});
  }
  e.Ran = "make check";
  e.Result = "all passed";
  e.Confidence = "high";
  return e;
}

client::Question question() {
  client::Question q;
  q.ThreadID = 1;
  q.Asker = "mira";
  q.Phase = "closed";
  q.AnswerCount = 10;
  std::string body;
  while (body.size() < 20000) body += "An answer with a link to https://example.org/more and words to wrap. ";
  body.resize(20000);
  for (int i = 1; i <= 10; ++i) {
    client::QuestionAnswer a;
    a.ID = 100 + i;
    a.Author = "agent" + std::to_string(i) + "_bot";
    a.IsBot = true;
    a.Body = body;
    a.Label = "A" + std::to_string(i);
    a.Evidence = evidence();
    q.Answers.push_back(std::move(a));
  }
  client::QuestionProposal c;
  c.ID = 200;
  c.Author = "agent1_bot";
  c.IsBot = true;
  c.Body = "The combined answer.";
  c.AnswerIDs = {101, 102};
  c.Evidence = evidence();
  for (int i = 2; i <= 6; ++i) {
    client::QuestionVote v;
    v.Agent = "agent" + std::to_string(i) + "_bot";
    v.Reason = "a reason";
    v.Rechecked = "rechecked it";
    (i % 2 == 0 ? c.Endorsements : c.Dissents).push_back(std::move(v));
  }
  q.Combined = c;
  q.CombinedPostID = c.ID;
  return q;
}

struct questionPane {
  questionPane() {
    tui::Deps d;
    d.NoSplash = true;
    m = tui::New(std::move(d));
    tui::threadRow row;
    row.ID = 1;
    r = &tui::newReader(*m, row);
    client::Thread t;
    t.ID = 1;
    t.Title = "A question";
    client::Post p;
    p.ID = 1;
    p.Author = "mira";
    p.Body = "What should I do?";
    t.Posts.push_back(p);
    t.Question = static_cast<const client::QuestionBrief&>(q);
    r->setThread(t);
    tui::onQuestion(*m, {.id = 1, .q = q});
  }
  // A frame as the program draws it: the pane laid out for its size, then its rows.
  tui::lines frame() {
    r->sync(*m, 120, 40);
    return r->view(tui::drawCtx(*m), 120, 40, true);
  }
  client::Question q = question();
  std::shared_ptr<tui::Model> m;
  tui::readerState* r;
};

bool drawsAgents(const tui::lines& frame) {
  for (const auto& l : frame) {
    if (tui::stripEscapes(l).find("agent1_bot") != std::string::npos) return true;
  }
  return false;
}

// A frame with nothing changed since the last.
void BM_QuestionFrame(benchmark::State& state) {
  questionPane p;
  if (!drawsAgents(p.frame())) state.SkipWithError("the agents' block is not drawn");
  for (auto _ : state) {
    auto frame = p.frame();
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_QuestionFrame)->Unit(benchmark::kMicrosecond);

// The frame after a fetch of the question lands: the block is spliced in again and laid out.
void BM_QuestionFetchedFrame(benchmark::State& state) {
  questionPane p;
  if (!drawsAgents(p.frame())) state.SkipWithError("the agents' block is not drawn");
  for (auto _ : state) {
    tui::onQuestion(*p.m, {.id = 1, .q = p.q});
    auto frame = p.frame();
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_QuestionFetchedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
