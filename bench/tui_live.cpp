// bench-deps: nuvrel_tui
// Key to frame while the board streams 200 new posts a second into the open 5,000-post thread: the
// whole model (message switch, reader, list, frame) and the renderer, driven headlessly by a fake live
// source. Each key waits for the events of its 50 ms slot (ten, each with the thread's refreshed
// answer); the figures are the key's own path to the bytes of its frame, and the same key queued
// behind one event and its answer (the interface's part: the messages come made, as the stream and
// the fetch's worker make them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "client/events.hpp"
#include "client/records.hpp"
#include "term/messages.hpp"
#include "term/renderer.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace {

using namespace nuvrel;
using clk = std::chrono::steady_clock;

constexpr int kPosts = 5000;
constexpr int kEventsPerKey = 10;  // 200 a second, a key every 50 ms

client::Post post(int64_t id) {
  client::Post p;
  p.ID = id;
  if (id % 3 == 0) p.ParentPost = id - 1;
  p.Author = "member" + std::to_string(id % 17);
  p.Body = "A reply with a link to https://example.org/path/" + std::to_string(id) +
           " and a few more words to wrap over the rows of the pane.";
  return p;
}

// The fake live source: the open thread, one more post per event, and the event that announces it.
struct liveSource {
  liveSource() {
    t.ID = 1;
    t.Title = "A busy thread";
    t.District = "garden";
    for (int64_t i = 1; i <= kPosts; ++i) t.Posts.push_back(post(i));
  }
  // One more post: the event that announces it and the reader's refreshed thread that follows it,
  // made as the stream and the fetch's worker make them, off the interface thread.
  std::pair<term::Msg, term::Msg> next() {
    int64_t id = static_cast<int64_t>(t.Posts.size()) + 1;
    t.Posts.push_back(post(id));
    client::PostCreated ev;
    ev.EventID = ++event;
    ev.ThreadID = t.ID;
    ev.PostID = id;
    return {tui::liveEventMsg{.ev = ev, .injected = true},
            tui::withSums({.id = t.ID, .t = t, .fresh = true, .live = true})};
  }
  static void deliver(tui::Model& m, const std::pair<term::Msg, term::Msg>& msgs) {
    m.Update(msgs.first);
    m.Update(msgs.second);
  }
  void deliver(tui::Model& m) { deliver(m, next()); }
  client::Thread t;
  int64_t event = 0;
};

term::KeyPressMsg key(std::string text) {
  term::KeyPressMsg k;
  k.code = static_cast<char32_t>(text[0]);
  k.text = std::move(text);
  return k;
}

struct liveScreen {
  liveScreen() {
    tui::Deps d;
    d.NoSplash = true;
    d.Config.UI.Home = "classic";
    m = tui::New(std::move(d));
    m->Update(term::WindowSizeMsg{200, 60});
    client::ThreadPage p;
    for (int64_t i = 1; i <= 50; ++i) {
      client::ThreadSummary s;
      s.ID = i;
      s.Title = "Thread " + std::to_string(i);
      s.Author = "ana";
      s.District = "garden";
      p.Threads.push_back(std::move(s));
    }
    m->Update(tui::listMsg{.uid = m->home->uid, .gen = m->home->gen, .page = p, .fresh = true});
    tui::threadRow row;
    row.ID = 1;
    tui::newReader(*m, row);
    m->Update(tui::threadMsg{.id = 1, .t = src.t, .fresh = true});
    r.Resize(200, 60);
    r.Frame(m->View());
  }
  // One key press to the bytes of its frame.
  size_t press(const std::string& k) {
    m->Update(key(k));
    return r.Frame(m->View()).size();
  }
  std::shared_ptr<tui::Model> m;
  liveSource src;
  term::Renderer r;
};

void report(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::ranges::sort(us);
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 9 / 10];
  state.counters["posts"] = static_cast<double>(kPosts);
}

// The key after its slot's events have been handled.
void BM_KeyToFrameUnderLivePosts(benchmark::State& state) {
  liveScreen s;
  std::vector<double> us;
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kEventsPerKey; ++i) s.src.deliver(*s.m);
    std::string k = (turn++ / 20) % 2 == 0 ? "j" : "k";
    state.ResumeTiming();
    auto t0 = clk::now();
    benchmark::DoNotOptimize(s.press(k));
    us.push_back(std::chrono::duration<double, std::micro>(clk::now() - t0).count());
  }
  report(state, us);
}
BENCHMARK(BM_KeyToFrameUnderLivePosts)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The key queued behind one event and the thread's refreshed answer.
void BM_KeyToFrameBehindALivePost(benchmark::State& state) {
  liveScreen s;
  std::vector<double> us;
  int turn = 0;
  for (auto _ : state) {
    std::string k = (turn++ / 20) % 2 == 0 ? "j" : "k";
    state.PauseTiming();
    auto msgs = s.src.next();
    state.ResumeTiming();
    auto t0 = clk::now();
    liveSource::deliver(*s.m, msgs);
    benchmark::DoNotOptimize(s.press(k));
    us.push_back(std::chrono::duration<double, std::micro>(clk::now() - t0).count());
  }
  report(state, us);
}
BENCHMARK(BM_KeyToFrameBehindALivePost)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
