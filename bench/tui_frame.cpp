// bench-deps: nuvrel_tui
// The real interface at 200x60 (thread list, the reader of a 5,000-post thread, the rail): a key's
// `Update`, the changed frame's view and render, and the bytes written for the rail's count of new
// replies going up by one and a one-row step in the list (at 80x24 too); a cursor key on each feed
// of Home's panes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "frame_times.hpp"
#include "term/messages.hpp"
#include "term/renderer.hpp"
#include "term/width.hpp"
#include "thread_page.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace {

using namespace nuvrel;

constexpr int kPosts = 5000;

client::Post post(int64_t id, bool joined) {
  client::Post p;
  p.ID = id;
  if (id % 3 == 0) p.ParentPost = id - 1;
  p.Author = "member" + std::to_string(id % 17);
  // Mixed scripts, as a busy board has them.
  static const char* bodies[] = {
      "A reply with a link to https://example.org/path and a few more words to wrap over the rows.",
      "Une réponse en français, avec des accents: café, naïve, résumé, déjà vu.",
      "日本語の返信です。庭の話をしましょう。トマトがよく育ちました。",
      "Mixed 🎉 emoji 🚲 and text, then a second sentence that runs on long enough to wrap.",
  };
  // Joined emoji, as real posts have them: ZWJ sequences, skin tones, flags and VS16.
  static const char* joinedBodies[] = {
      "The family 👨‍👩‍👧 came too, 👍🏽 from all of us and ❤️ to the team, see you in 🇫🇷 or "
      "🇯🇵.",
      "A reply with a link to https://example.org/path and a few more words to wrap over the rows.",
      "Une réponse 👩🏽‍💻 en français ✌️ avec des accents: café, naïve, 🏳️‍🌈 résumé, déjà vu "
      "👋🏾.",
      "日本語の返信です 🇯🇵。庭の話をしましょう ☀️。トマトがよく育ちました "
      "👨‍🌾。",
  };
  p.Body = std::string(joined ? joinedBodies[id % 4] : bodies[id % 4]) + " #" + std::to_string(id);
  return p;
}

// How the terminal answers the renderer's probe of clusters.
enum class clusters {
  plain,     // posts without joined emoji, the probe not written
  unknown,   // joined emoji on a terminal that goes code point by code point and never answers
  answered,  // the same terminal, which answers (as xterm does)
};

term::KeyPressMsg escape() {
  term::KeyPressMsg k;
  k.code = term::KeyEscape;
  return k;
}

term::KeyPressMsg key(std::string text) {
  term::KeyPressMsg k;
  k.code = static_cast<char32_t>(text[0]);
  k.text = std::move(text);
  return k;
}

// margins: the terminal has left and right margins, so the renderer scrolls the reader beside the
// list and the rail.
struct screen {
  explicit screen(std::string band = "on", bool margins = false, clusters c = clusters::plain, int w = 200,
                  int h = 60) {
    // The width mode the program sets for a terminal that does not draw clusters whole.
    term::SetWidthMode(c == clusters::plain ? term::WidthMode::Grapheme : term::WidthMode::CodePoint);
    tui::Deps d;
    d.NoSplash = true;
    d.Config.UI.Home = "classic";
    d.Config.UI.Band = std::move(band);
    m = tui::New(std::move(d));
    m->Update(term::WindowSizeMsg{w, h});
    client::ThreadPage p = bench::mixedTitles([](int64_t) { return "garden"; });
    m->Update(tui::listMsg{.uid = m->home->uid, .gen = m->home->gen, .page = p, .fresh = true});
    tui::threadRow row;
    row.ID = 1;
    tui::newReader(*m, row);
    client::Thread t;
    t.ID = 1;
    t.Title = "A busy thread";
    t.District = "garden";
    for (int64_t i = 1; i <= kPosts; ++i) t.Posts.push_back(post(i, c != clusters::plain));
    m->Update(tui::threadMsg{.id = 1, .t = std::move(t), .fresh = true});
    r.Resize(w, h);
    if (margins) r.EnableMargins();
    if (c == clusters::answered) r.ProbeClusters();
    r.Frame(m->View());
    if (c == clusters::answered) {
      // Each sample's cells, code point by code point: the family, the skin tone, the flag, VS16.
      for (int k : {0, 1, 2, 3}) r.CursorReport(2 + k, 1 + std::array{6, 4, 2, 1}[static_cast<size_t>(k)]);
    }
    if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << m->View().content << "\n";
  }
  std::shared_ptr<tui::Model> m;
  term::Renderer r;
};

// A key in the reader: its `Update`, then the view and render of the frame it changed; at the
// thread's top (0) or at its end (1), where every post has been shown.
void readerKey(benchmark::State& state, bool margins, clusters c = clusters::plain) {
  screen s("on", margins, c);
  if (state.range(0) == 1) {
    s.m->Update(key("G"));
    s.r.Frame(s.m->View());
  }
  bench::frameTimes ft;
  int turn = 0;
  for (auto _ : state) {
    std::string k = (turn++ / 20) % 2 == 0 ? "j" : "k";
    ft.time(*s.m, s.r, [&] { s.m->Update(key(k)); });
  }
  ft.report(state);
}
// On a terminal without left and right margins: the reader's rows are written again.
void BM_ReaderKey(benchmark::State& state) { readerKey(state, false); }
BENCHMARK(BM_ReaderKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(400);
// With them: the terminal scrolls the reader's rows.
void BM_ReaderKeyMargins(benchmark::State& state) { readerKey(state, true); }
BENCHMARK(BM_ReaderKeyMargins)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The same over posts with joined emoji, without and with margins (the first argument the place, as
// above), on a terminal that never answered the probe (second argument 0) or answered it (1).
void readerKeyJoined(benchmark::State& state, bool margins) {
  readerKey(state, margins, state.range(1) == 0 ? clusters::unknown : clusters::answered);
}
void BM_ReaderKeyJoined(benchmark::State& state) { readerKeyJoined(state, false); }
BENCHMARK(BM_ReaderKeyJoined)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(400);
void BM_ReaderKeyJoinedMargins(benchmark::State& state) { readerKeyJoined(state, true); }
BENCHMARK(BM_ReaderKeyJoinedMargins)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(400);

// `?` with the thread open: the help's frame, its `Update`, view and render (the band still); the
// help is closed again untimed.
void BM_HelpKey(benchmark::State& state) {
  screen s("static");
  bench::frameTimes ft, closing;
  for (auto _ : state) {
    ft.time(*s.m, s.r, [&] { s.m->Update(key("?")); });
    state.PauseTiming();
    closing.time(*s.m, s.r, [&] { s.m->Update(escape()); });
    state.ResumeTiming();
  }
  ft.report(state);
}
BENCHMARK(BM_HelpKey)->Unit(benchmark::kMicrosecond)->Iterations(400);

// A live reply to the member in the thread, handed over as the stream's pump does. Through `Update`:
// the view keeps its rows while only the clock moved, and only a message says otherwise. Each is a
// post of its own: a reply already taken draws nothing.
tui::liveEventMsg replyToMe(int64_t thread) {
  static int64_t post = 9000;
  client::PostCreated e;
  e.ThreadID = thread;
  e.PostID = ++post;
  e.ReplyToMe = true;
  return {.ev = e, .injected = true};
}

// The rail's count of new replies going from 8 to 9 as a reply to the member arrives live in another
// thread, beside the reader of mixed-script text at its top (0) or its end (1): the frame's bytes and
// its update, view and render. The band stands still ("static"), as the count's pulse would otherwise
// change its cells on every frame.
void railCounter(benchmark::State& state, clusters c) {
  screen s("static", false, c);
  if (state.range(0) == 1) s.m->Update(key("G"));
  s.m->Update(tui::unreadMsg{.counts = {.RepliesUnread = 8}});
  term::View eight = s.m->View();
  s.r.Frame(eight);
  bench::frameTimes ft;
  for (auto _ : state) {
    state.PauseTiming();
    s.m->unread->RepliesUnread = 8;
    s.r.Frame(eight);
    state.ResumeTiming();
    ft.time(*s.m, s.r, [&] { s.m->Update(replyToMe(2)); });
  }
  ft.report(state);
  if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << s.m->View().content << "\n";
}
void BM_RailCounterBytes(benchmark::State& state) { railCounter(state, clusters::plain); }
BENCHMARK(BM_RailCounterBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);
// Beside posts with joined emoji: the probe unanswered (second argument 0) or answered (1).
void BM_RailCounterBytesJoined(benchmark::State& state) {
  railCounter(state, state.range(1) == 0 ? clusters::unknown : clusters::answered);
}
BENCHMARK(BM_RailCounterBytesJoined)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(200);

// A step of the list's selection, back in the list with the reader beside it, at 200x60 and 80x24.
void BM_ListStepBytes(benchmark::State& state) {
  screen s("on", false, clusters::plain, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  s.m->Update(escape());
  s.r.Frame(s.m->View());
  size_t bytes = 0;
  int turn = 0;
  for (auto _ : state) {
    std::string k = (turn++ / 10) % 2 == 0 ? "j" : "k";
    s.m->Update(key(k));
    bytes = s.r.Frame(s.m->View()).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << s.m->View().content << "\n";
}
BENCHMARK(BM_ListStepBytes)->Args({200, 60})->Args({80, 24})->Unit(benchmark::kMicrosecond)->Iterations(200);

// n threads numbered from first, a minute apart from the newest, in the districts d0..d9.
client::ThreadPage threadPage(int64_t first, int n) {
  client::ThreadPage page;
  for (int64_t id = first; id < first + n; ++id) {
    client::ThreadSummary t;
    t.ID = id;
    t.Title = id % 2 == 0 ? "Thread " + std::to_string(id) + " about gardens" : "庭のスレッド " + std::to_string(id);
    t.Author = "Member" + std::to_string(id % 23);
    t.District = "d" + std::to_string(id % 10);
    t.LastActivity = client::Time{std::chrono::minutes(29'000'000 - id)};
    t.ReplyCount = id % 40;
    t.Tags = {"soil", "Tomatoes"};
    page.Threads.push_back(std::move(t));
  }
  return page;
}

// Home's panes at 200x60, Subscribed, Hot and Social each with 200 rows: Hot 1-200, Subscribed
// 101-300, Social's activity on 201-400 (the half in 301-400 only there); the feed its digit chose.
std::shared_ptr<tui::Model> homeFeeds(const std::string& feed) {
  term::SetWidthMode(term::WidthMode::Grapheme);
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->Update(term::WindowSizeMsg{200, 60});
  for (int i = 0; i < 10; ++i) {
    m->districts.push_back({.Slug = "d" + std::to_string(i), .Zone = "z", .Title = "District " + std::to_string(i),
                            .Subscribed = i < 3, .Threads = 60});
  }
  tui::homePanes& hp = *m->panes;
  m->Update(tui::listMsg{.uid = hp.sub->uid, .gen = hp.sub->gen, .page = threadPage(101, 200), .fresh = true});
  m->Update(tui::listMsg{.uid = hp.top->uid, .gen = hp.top->gen, .page = threadPage(1, 200), .fresh = true});
  client::ActivityPage acts;
  for (int64_t id = 201; id <= 400; ++id) {
    acts.Items.push_back({.Kind = "post",
                          .Actor = {.Handle = "Friend" + std::to_string(id % 7)},
                          .Thread = {.ID = id, .Title = "A thread a friend wrote in", .District = "d4"},
                          .PostID = 10'000 + id,
                          .Excerpt = "A reply about the weather",
                          .CreatedAt = client::Time{std::chrono::minutes(29'000'000 - id)}});
  }
  m->Update(tui::activityMsg{.uid = hp.fol->uid, .gen = hp.fol->gen, .page = std::move(acts), .fresh = true});
  m->Update(key(feed));
  return m;
}

// A cursor key (`j`, then `k`, twenty each in turn) on the feed of Home's panes: its `Update`, the
// view and render of its frame.
void homeFeedKey(benchmark::State& state, const std::string& feed) {
  auto m = homeFeeds(feed);
  term::Renderer r;
  r.Resize(200, 60);
  r.Frame(m->View());
  bench::frameTimes ft;
  int turn = 0;
  for (auto _ : state) {
    std::string k = (turn++ / 20) % 2 == 0 ? "j" : "k";
    ft.time(*m, r, [&] { m->Update(key(k)); });
  }
  ft.report(state);
  state.counters["rows"] = static_cast<double>(listRows(*m->panes->shown()).size());
  if (std::getenv("NUVREL_BENCH_SHOW") != nullptr) std::cerr << m->View().content << "\n";
}

// Mix: 400 rows merged from the three.
void BM_HomeMixKey(benchmark::State& state) { homeFeedKey(state, "4"); }
BENCHMARK(BM_HomeMixKey)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The feed its digit names: 1 Subscribed, 2 Hot, 4 Mix.
void BM_HomeFeedKey(benchmark::State& state) { homeFeedKey(state, std::to_string(state.range(0))); }
BENCHMARK(BM_HomeFeedKey)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->Iterations(400);

double rssMB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field)) return std::stod(line.substr(std::strlen(field))) / 1024;
  }
  return 0;
}

// The thread opened and read to its end a post at a time: the memory the process holds then
// (`rss_MB`) and at most (`peak_MB`); run it alone, as the first figures of a fresh process.
void BM_ReadToTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    screen s;
    for (int i = 0; i < kPosts; ++i) {
      s.m->Update(key("j"));
      s.r.Frame(s.m->View());
    }
    state.counters["rss_MB"] = rssMB("VmRSS:");
  }
  state.counters["peak_MB"] = rssMB("VmHWM:");
}
BENCHMARK(BM_ReadToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
