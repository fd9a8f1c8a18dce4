// What a frame of the header animation costs the terminal: the renderer writes the cells that
// changed, not the band's lines whole, and a cell whose look holds keeps its bytes.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/records_messages.hpp"
#include "e2e/vtscreen.hpp"
#include "term/loop_cmd.hpp"
#include "term/messages.hpp"
#include "term/renderer.hpp"
#include "term/style.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui {
namespace {

struct trueColour {
  term::Profile was = term::DefaultProfile();
  trueColour() { term::SetDefaultProfile(term::Profile::TrueColor); }
  ~trueColour() { term::SetDefaultProfile(was); }
};

// Home with the band on, idle: only the clock's ticks move it.
std::shared_ptr<Model> idleHome(int w, int h, const std::string& anim) {
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.HomeName = "Loopback Board";
  d.Config.UI.Animation = anim;
  d.Tick = [](std::chrono::steady_clock::duration, term::TickFunc) { return term::Cmd{}; };
  auto m = New(std::move(d));
  m->Update(term::WindowSizeMsg{w, h});
  return m;
}

std::unique_ptr<e2e::VTScreen> drawnWhole(const std::string& content, int w, int h) {
  auto s = std::make_unique<e2e::VTScreen>(w, h);
  term::Renderer r;
  r.Resize(w, h);
  term::View v;
  v.content = content;
  s->Write(r.Frame(v));
  return s;
}

// A blank written and a blank erased show the same.
bool sameCell(const e2e::VTScreen::Cell& a, const e2e::VTScreen::Cell& b) {
  auto shown = [](const e2e::VTScreen::Cell& c) {
    return c.text.empty() ? std::string_view(" ") : std::string_view(c.text);
  };
  return shown(a) == shown(b) && a.fg == b.fg;
}

// Successive frames of idle Home: each frame's bytes, written over the last frame as the terminal
// shows it, give the frame drawn whole; and they write the cells that changed, with no unchanged cell
// but a blank erased or a few between two changes, written again where that costs less than moving.
TEST(BandBytes, AFrameWritesTheCellsThatChanged) {
  trueColour colour;
  constexpr int near = 7;
  struct size {
    int w, h;
    const char* anim;
  };
  for (const size& sz :
       std::vector<size>{{200, 60, "blocks"}, {80, 24, "blocks"}, {200, 60, "rain"}, {120, 40, "spiral"}}) {
    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + " " + sz.anim);
    auto m = idleHome(sz.w, sz.h, sz.anim);
    ASSERT_EQ(m->geo.bandRows, 1);
    term::Renderer r;
    r.Resize(sz.w, sz.h);
    e2e::VTScreen shown(sz.w, sz.h);
    std::string content = m->View().content;
    shown.Write(r.Frame(m->View()));
    int changed = 0, stray = 0;
    for (int f = 0; f < 16; ++f) {
      m->Update(animTickMsg{});
      const std::string next = m->View().content;
      const std::string bytes = r.Frame(m->View());
      auto before = drawnWhole(content, sz.w, sz.h);
      auto after = drawnWhole(next, sz.w, sz.h);
      // The cells this frame writes: on a screen of marks, those that lose their mark.
      e2e::VTScreen marks(sz.w, sz.h);
      marks.Write(std::string(static_cast<size_t>(sz.w * sz.h), '~'));
      marks.Write(bytes);
      shown.Write(bytes);
      for (int y = 0; y < sz.h; ++y) {
        std::vector<int> changes;
        for (int x = 0; x < sz.w; ++x) {
          ASSERT_TRUE(sameCell(shown.At(x, y), after->At(x, y))) << x << "," << y;
          if (!sameCell(before->At(x, y), after->At(x, y))) changes.push_back(x);
        }
        changed += static_cast<int>(changes.size());
        auto changeWithin = [&](int from, int to) {
          return std::ranges::any_of(changes, [&](int c) { return c >= from && c <= to; });
        };
        for (int x = 0; x < sz.w; ++x) {
          if (marks.At(x, y).text == "~" || std::ranges::binary_search(changes, x)) continue;
          if (after->At(x, y).text.empty()) continue;  // erased
          if (!changeWithin(x - near, x - 1) || !changeWithin(x + 1, x + near)) ++stray;
        }
      }
      content = next;
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(stray, 0) << "of " << changed << " changed";
  }
}

// Whether the bytes place the cursor on row y (from 0).
bool movesTo(const std::string& bytes, int y) {
  const std::string at = fmt::format("\x1b[{};", y + 1);
  for (size_t i = bytes.find(at); i != std::string::npos; i = bytes.find(at, i + 1)) {
    size_t j = i + at.size();
    while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') ++j;
    if (j < bytes.size() && bytes[j] == 'H') return true;
  }
  return false;
}

// A model's frames drawn one after another as the program draws them.
struct drawnFrames {
  drawnFrames(std::shared_ptr<Model> model, int w, int h) : m(std::move(model)), w(w), h(h), shown(w, h) {
    top = m->geo.bandRows + m->geo.mastRows;
    r.Resize(w, h);
    v = m->View();
    shown.Write(r.Frame(v));
  }
  // The message's frame: whether it keeps rows of the last view (never the band's or the masthead's,
  // never written); the frame is what a whole build gives, the screen what a full draw of it shows.
  void step(const term::Msg& msg, bool kept) {
    const uint64_t last = v.id;
    m->Update(msg);
    v = m->View();
    EXPECT_EQ(v.keptOf, kept ? last : 0);
    EXPECT_EQ(v.content, frameText(*m));
    const std::string bytes = r.Frame(v);
    for (int y = 0; y < h; ++y) {
      if (!keptRow(y)) continue;
      EXPECT_GE(y, top);
      EXPECT_FALSE(movesTo(bytes, y)) << "kept row " << y << " was written";
    }
    shown.Write(bytes);
    auto whole = drawnWhole(v.content, w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) ASSERT_TRUE(sameCell(shown.At(x, y), whole->At(x, y))) << x << "," << y;
    }
  }
  bool keptRow(int y) const { return std::cmp_less(y, v.kept.size()) && v.kept[static_cast<size_t>(y)] != 0; }
  int keptRows() const { return static_cast<int>(std::ranges::count(v.kept, 1)); }

  std::shared_ptr<Model> m;
  int w, h, top = 0;
  term::Renderer r;
  e2e::VTScreen shown;
  term::View v;
};

std::vector<std::string> rowsOf(const std::string& content) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    const size_t nl = content.find('\n', at);
    out.push_back(content.substr(at, nl - at));
    if (nl == std::string::npos) return out;
    at = nl + 1;
  }
}

// A tick of the clock on a still Home builds the band's and the masthead's rows alone: the view
// keeps the rows under them from the view before, the renderer compares only the rows above, and the
// screen is what a full draw of the whole frame shows. A message that changes anything and a text under
// the band read off the wall clock reading otherwise (an age's next step; a minute at most) each make
// the frame whole.
TEST(BandBytes, AClockFrameBuildsTheBandAlone) {
  trueColour colour;
  constexpr int w = 200, h = 60;
  auto wall = std::make_shared<Time>(Time{} + std::chrono::hours(480000));
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.HomeName = "Loopback Board";
  d.Now = [wall] { return *wall; };
  d.Tick = [](std::chrono::steady_clock::duration, term::TickFunc) { return term::Cmd{}; };
  auto m = New(std::move(d));
  m->Update(term::WindowSizeMsg{w, h});
  drawnFrames s(m, w, h);
  ASSERT_GT(s.top, 0);
  auto step = [&](const term::Msg& msg, bool kept) {
    s.step(msg, kept);
    if (kept) {
      EXPECT_EQ(s.keptRows(), h - s.top);
    }
  };
  for (int f = 0; f < 6; ++f) step(animTickMsg{}, true);
  step(testing::key("j"), false);
  step(animTickMsg{}, true);
  *wall += std::chrono::seconds(1);
  step(animTickMsg{}, true);  // nothing under the band reads the wall clock by the second
  *wall += std::chrono::seconds(59);
  step(animTickMsg{}, false);
  step(animTickMsg{}, true);

  // The rail's districts by their last activity, 90 s ago: "1m" until the second minute.
  const auto ms = [](Time t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  districtRow cooking;
  cooking.Slug = "cooking";
  cooking.Title = "Cooking";
  cooking.Last = ms(*wall - std::chrono::seconds(90));
  m->districts = {cooking};
  step(term::WindowSizeMsg{w, h}, false);
  ASSERT_NE(s.v.content.find("Cooking"), std::string::npos);
  ASSERT_NE(s.v.content.find(" 1m"), std::string::npos);
  for (int t = 0; t < 29; ++t) {
    *wall += std::chrono::seconds(1);
    step(animTickMsg{}, true);
  }
  *wall += std::chrono::seconds(1);
  step(animTickMsg{}, false);  // 120 s: the age's next step
  EXPECT_NE(s.v.content.find(" 2m"), std::string::npos);
  step(animTickMsg{}, true);
}

// Replies wait unread on a Home with threads: the replies mark breathes with the clock, a step every
// second frame, in the rail where it shows, else in the header. A tick builds again only the parts
// that read the clock (in the rail, the mark's section alone), and only the rows that changed are
// compared: none on a frame between two steps. Between two ticks, a live message that changes what
// the clock does not move shows at once, and so does the rail's age of a district at its next step.
// The list is not built: a thread's title changed behind the model's back stays as drawn while the
// mark moves on, until a message comes.
TEST(BandBytes, AClockFrameBuildsOnlyThePartsThatReadTheClock) {
  trueColour colour;
  struct size {
    int w, h;
    bool header, body;  // where the mark moves; body: the rail shows
  };
  for (const size& sz : std::vector<size>{{200, 60, false, true}, {80, 24, true, false}}) {
    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
    auto wall = std::make_shared<Time>(Time{} + std::chrono::hours(480000));
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.HomeName = "Loopback Board";
    d.Handle = "mira";
    d.Now = [wall] { return *wall; };
    d.Tick = [](std::chrono::steady_clock::duration, term::TickFunc) { return term::Cmd{}; };
    auto m = New(std::move(d));
    m->Update(term::WindowSizeMsg{sz.w, sz.h});
    client::ThreadPage page;
    for (int64_t i = 1; i <= 30; ++i) {
      client::ThreadSummary t;
      t.ID = i;
      t.Title = "Thread " + std::to_string(i) + " about gardens";
      t.Author = "ana";
      t.District = "garden";
      page.Threads.push_back(std::move(t));
    }
    m->Update(listMsg{.uid = m->home->uid, .gen = m->home->gen, .page = std::move(page), .fresh = true});
    m->Update(unreadMsg{.counts = {.RepliesUnread = 3}});
    drawnFrames s(m, sz.w, sz.h);
    ASSERT_NE(s.v.content.find("Thread 1 about gardens"), std::string::npos);
    bool headerMoved = false, bodyMoved = false;
    auto ticks = [&](int n) {
      for (int f = 0; f < n; ++f) {
        const std::vector<std::string> before = rowsOf(s.v.content);
        s.step(animTickMsg{}, true);
        const std::vector<std::string> after = rowsOf(s.v.content);
        int changed = 0;
        for (int y = s.top; y < sz.h; ++y) {
          const bool moved = before[static_cast<size_t>(y)] != after[static_cast<size_t>(y)];
          EXPECT_EQ(s.keptRow(y), !moved) << "row " << y;
          changed += moved ? 1 : 0;
          if (moved) (y == s.top ? headerMoved : bodyMoved) = true;
        }
        if (m->animFrame % 2 != 0) {
          EXPECT_EQ(changed, 0) << "frame " << m->animFrame;
        }
      }
    };
    ticks(8);
    EXPECT_EQ(headerMoved, sz.header);
    EXPECT_EQ(bodyMoved, sz.body);

    client::PresenceList two;
    two.Users = {{.Handle = "ana"}, {.Handle = "bo"}};
    two.Count = 2;
    struct between {
      term::Msg msg;
      std::string shows;  // where the rail shows
    };
    // One before a tick between two of the mark's steps, one before a tick that moves it.
    for (const between& b :
         std::vector<between>{{presenceMsg{.list = two}, "Who is on · 2"},
                              {unreadMsg{.counts = {.DMUnread = 2, .RepliesUnread = 3}}, "2 unread messages"}}) {
      s.step(b.msg, false);
      EXPECT_EQ(s.v.content.find(b.shows) != std::string::npos, sz.body) << b.shows;
      ticks(1);
    }
    headerMoved = bodyMoved = false;
    ticks(4);
    EXPECT_EQ(headerMoved, sz.header) << "the mark breathes on";
    EXPECT_EQ(bodyMoved, sz.body) << "the mark breathes on";

    m->home->rows.front().Title = "Renamed behind the model's back";
    ASSERT_NE(frameText(*m).find("Renamed"), std::string::npos);
    const std::string was = s.v.content.substr(s.v.content.find("Home"));
    for (int f = 0; f < 32 && s.v.content.substr(s.v.content.find("Home")) == was; ++f) {
      m->Update(animTickMsg{});
      s.v = m->View();
      EXPECT_EQ(s.v.content.find("Renamed"), std::string::npos);
      EXPECT_NE(s.v.content.find("Thread 1 about gardens"), std::string::npos);
    }
    EXPECT_NE(s.v.content.substr(s.v.content.find("Home")), was) << "the mark stood still";
    m->Update(term::WindowSizeMsg{sz.w, sz.h});
    EXPECT_NE(m->View().content.find("Renamed"), std::string::npos);

    // The rail's active districts by their last activity, 90 s ago: "1m" until the second minute.
    districtRow cooking;
    cooking.Slug = "cooking";
    cooking.Title = "Cooking";
    cooking.Last =
        std::chrono::duration_cast<std::chrono::milliseconds>((*wall - std::chrono::seconds(90)).time_since_epoch())
            .count();
    m->districts = {cooking};
    s.step(term::WindowSizeMsg{sz.w, sz.h}, false);
    ASSERT_EQ(s.v.content.find(" 1m") != std::string::npos, sz.body);
    *wall += std::chrono::seconds(29);
    ticks(2);
    *wall += std::chrono::seconds(1);  // 120 s: the age's next step, where the rail shows it
    s.step(animTickMsg{}, !sz.body);
    EXPECT_EQ(s.v.content.find(" 2m") != std::string::npos, sz.body);
    ticks(2);
  }
}

// The colour follows the intensity's step, as the glyph does: intensities a shade apart in one step
// give the same bytes; a step apart they differ.
TEST(BandBytes, ACellKeepsItsBytesWhileItsStepHolds) {
  trueColour colour;
  auto m = idleHome(100, 30, "blocks");
  struct row {
    double a, b;
    bool same;
  };
  const std::vector<row> rows = {
      {0.50, 0.56, true}, {0.45, 0.55, true}, {0.95, 1.0, true}, {0.30, 0.70, false}, {0.1, 0.9, false},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    for (int x : {0, 37, 99}) {
      const animCell ca[]{{c.a, U'▒'}}, cb[]{{c.b, U'▒'}};
      std::string pa, pb;
      appendCells(pa, *m, ca, x, false, 2.5, 0);
      appendCells(pb, *m, cb, x, false, 2.5, 0);
      EXPECT_EQ(pa == pb, c.same) << x;
    }
  }
  EXPECT_EQ(colourLevel(0.62), 0.5);
  EXPECT_EQ(colourLevel(0.63), 0.75);
  EXPECT_EQ(colourLevel(-1), 0);
  EXPECT_EQ(colourLevel(2), 1);
}

// A plasma cell's level and character change only at the painting's cuts: the band's and the sides'
// plasma is exact only near them. Swept finely, each change has a cut between its two sides.
TEST(BandBytes, PaintCutsHoldEveryChangeOfLevelAndCharacter) {
  for (size_t n : {size_t{5}, size_t{10}, size_t{2}, size_t{1}}) {
    SCOPED_TRACE(n);
    const std::vector<std::string_view> ramp(n, "x");
    const std::span<const double> cuts = paintCuts(n);
    ASSERT_TRUE(std::is_sorted(cuts.begin(), cuts.end()));
    auto step = [&](double v) { return std::pair{levelStep(v), fx::GlyphStep(ramp, v)}; };
    constexpr int points = 200000;
    for (int i = 0; i < points; ++i) {
      const double a = static_cast<double>(i) / points, b = static_cast<double>(i + 1) / points;
      if (step(a) == step(b)) continue;
      EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [&](double c) { return a <= c && c <= b; })) << a;
    }
  }
}

// A frame's colours are worked out once per column and step, and kept while the gradient, the time,
// the lift and the width hold, the shades from a table by channel: each cell still gets animColour's
// colour as the painting moves between them.
TEST(BandBytes, EachCellTakesItsOwnColour) {
  trueColour colour;
  auto m = idleHome(100, 30, "embers");
  const Theme& th = modelTheme(*m);
  for (double lift : {0.0, 0.45, 0.0}) {
    for (double t : {2.5, 2.5, 3.75}) {
      for (bool warm : {false, true, false}) {
        const art::Palette p = warm ? th.WarmGradient() : th.Gradient();
        for (int x : {0, 37, 99, 120}) {
          for (double v : {0.1, 0.62, 0.1, 1.0}) {
            SCOPED_TRACE(fmt::format("lift {} t {} warm {} x {} v {}", lift, t, warm, x, v));
            const animCell cell[]{{v, U'▒'}};
            std::string painted;
            appendCells(painted, *m, cell, x, warm, t, lift);
            EXPECT_EQ(painted, paintArtRun(animColour(p, x, 100, v, 0.1 * t, lift), "▒", th));
          }
        }
      }
    }
  }
}

// Every command an animation frame asks for is kept by the program's own loop (a timer or a fixed
// message, batches of them), never one a worker runs: a worker woken eight times a second never
// stays idle long enough to leave, and the band would keep threads the band-off program lets go.
TEST(BandBytes, TheClockAsksNoWorker) {
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.HomeName = "Loopback Board";
  auto m = New(std::move(d));
  m->Update(term::WindowSizeMsg{200, 60});
  std::function<int(const term::Cmd&)> workers = [&](const term::Cmd& c) {
    if (!c || c.target<term::TickCmd>() != nullptr) return 0;
    const auto* k = c.target<term::ConstantCmd>();
    if (k == nullptr) return 1;
    int n = 0;
    if (const auto* b = k->msg.as<term::BatchMsg>()) {
      for (const auto& inner : b->cmds) n += workers(inner);
    }
    return n + (k->msg.is<term::SequenceMsg>() ? 1 : 0);
  };
  int ticks = 0;
  for (int f = 0; f < 16; ++f) {
    term::Cmd c = m->Update(animTickMsg{});
    ticks += c ? 1 : 0;
    EXPECT_EQ(workers(c), 0) << "frame " << f;
  }
  EXPECT_EQ(ticks, 16);  // each frame arms the next
  EXPECT_EQ(m->animFrame, 16);
}

}  // namespace
}  // namespace nuvrel::tui
