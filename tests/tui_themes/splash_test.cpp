// The start-up splash and the screensaver in the client: the splash's ticks, reveal and layout, the
// idle timer that starts the saver and what holds it off, the saver's effects and status row.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/font.hpp"
#include "client/live.hpp"
#include "client/records_messages.hpp"
#include "fx/fx.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/idle.hpp"
#include "tui/themes/ramps.hpp"
#include "tui/themes/saverframe.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui_themes/plain.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// Held as a chrono duration so that a recorded timer's length can be compared with it directly.
constexpr auto splashTick = std::chrono::nanoseconds(splashTickNs);

// A model on an injected clock whose timers are recorded, not run.
struct splashRig {
  // The tune callback runs after the defaults and before New, so a test can override any of them,
  // even the splash being off. The clock and timer callbacks hold a pointer to the rig, so it has
  // to stay where it was built and must not be copied or moved.
  explicit splashRig(const std::function<void(Deps&)>& tune = {}) {
    Deps d;
    d.NoWelcome = true;
    d.Term = "xterm-256color";
    d.Theme = std::make_shared<const Theme>(Build(1, {}, "house", nullptr, nullptr).first);
    d.Config.UI.Splash = "off";
    d.Now = [this] { return clock; };
    // The command handed back is empty, so no timer ever fires by itself. Time passes only when a
    // test moves the clock and calls fire.
    d.Tick = [this](steady_clock::duration dur, term::TickFunc fn) {
      ticks.push_back({dur, fn});
      return term::Cmd{};
    };
    if (tune) tune(d);
    model = New(std::move(d));
  }
  Model& m() { return *model; }
  term::Cmd send(const term::Msg& msg) { return model->Update(msg); }
  term::Cmd key(std::string_view k) { return send(term::KeyPressMsg{keyFor(k)}); }
  void size(int w, int h) { send(term::WindowSizeMsg{w, h}); }
  // The pending timers that give a message of type T, oldest first.
  template <class T>
  std::vector<steady_clock::duration> pending() const {
    std::vector<steady_clock::duration> out;
    for (const auto& t : ticks) {
      // The message type is found by calling the timer's function, so one timer may be called many
      // times before it fires. That works only while these functions do nothing but build their
      // message. The time passed in is irrelevant here, since the message itself is thrown away.
      if (t.fn(Clock::now()).template is<T>()) out.push_back(t.d);
    }
    return out;
  }
  // The oldest timer giving T fires now.
  template <class T>
  void fire() {
    auto it = std::ranges::find_if(ticks, [](const rec& t) { return t.fn(Clock::now()).template is<T>(); });
    // A fatal assertion in a helper leaves only the helper, so the test that called fire carries
    // on after this failure.
    ASSERT_NE(it, ticks.end()) << "no such timer";
    term::Msg msg = it->fn(clock);
    // The timer goes before the message is sent. Handling the message may record the next timer,
    // which can move the vector's storage and leave the iterator dangling, and the fired timer
    // must not be counted with the new one.
    ticks.erase(it);
    send(msg);
  }

  struct rec {
    steady_clock::duration d;
    term::TickFunc fn;
  };
  // Well away from the default Time, so a lastInput equal to the clock cannot be one that was
  // never set.
  Time clock = Time{} + std::chrono::hours(1000);
  std::vector<rec> ticks;
  // Last in the struct, so the rig lets go of the model before the clock and the timer list that
  // its callbacks use.
  std::shared_ptr<Model> model;
};

std::vector<std::string> plainRows(const lines& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(trimmed(r));
  return out;
}

bool hasRow(const std::vector<std::string>& rows, std::string_view text) {
  // Escapes are stripped first because a colour change can fall between two letters of the text. A
  // match anywhere in the row counts, so the column is not checked.
  return std::ranges::any_of(rows, [&](const std::string& r) { return stripEscapes(r).find(text) != std::string::npos; });
}

bool hasRow(const lines& rows, std::string_view text) {
  return std::ranges::any_of(rows,
                             [&](const styledLine& r) { return stripEscapes(r).find(text) != std::string::npos; });
}

// The saver's painted rows are bytes; the splash's are finished lines.
void expectExactWidth(const std::vector<std::string>& rows, int w) {
  // An empty list passes without a single check, so a test that cares about the number of rows
  // asserts it separately, as the Layouts test does.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(widthOf(rows[i]), w) << "row " << i;
}

void expectExactWidth(const lines& rows, int w) {
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(widthOf(rows[i].bytes()), w) << "row " << i;
}

// The board's name set as the board document would set it.
std::function<void(Deps&)> splashOn(bool reduce = false) {
  // The flag is captured by value because the returned function outlives this call.
  return [reduce](Deps& d) {
    d.Config.UI.Splash = "on";
    d.Config.UI.ReduceMotion = reduce;
  };
}

TEST(Splash, ByConfiguration) {
  // A new rig for each word, because New decides whether there is a splash. No message has been
  // sent when the result is read.
  for (const char* s : {"on", "always", "daily", "off", "never"}) {
    SCOPED_TRACE(s);
    splashRig r([s](Deps& d) { d.Config.UI.Splash = s; });
    // The string_view is needed to compare the text. Comparing two plain char pointers would
    // compare addresses.
    bool want = std::string_view(s) != "off" && std::string_view(s) != "never";
    EXPECT_EQ(bool(r.m().splash), want);
    if (want) {
      EXPECT_EQ(ScreenName(r.m()), "SPLASH");
    }
  }
  // NoSplash wins over a configuration that asks for the splash.
  splashRig none([](Deps& d) {
    d.Config.UI.Splash = "on";
    d.NoSplash = true;
  });
  EXPECT_FALSE(none.m().splash);
}

TEST(Splash, OneTickPerFrameCarryingItsId) {
  splashRig r(splashOn());
  r.m().Init();
  // Comparing the whole list checks two things at once: that exactly one timer was armed, and that
  // it lasts one tick.
  ASSERT_EQ(r.pending<splashTickMsg>(), std::vector<steady_clock::duration>{splashTick});
  r.fire<splashTickMsg>();
  r.fire<splashTickMsg>();
  EXPECT_EQ(r.m().splash->frame, 2);
  // Each tick that counts takes the old timer away and arms one new one. After two ticks the frame
  // is 2 and one timer is left; a second would make the splash run at double speed.
  EXPECT_EQ(r.pending<splashTickMsg>().size(), 1u);

  // A tick of another splash arms nothing and counts nothing.
  EXPECT_FALSE(onSplash(r.m(), splashTickMsg{7}));
  EXPECT_EQ(r.m().splash->frame, 2);

  // A key ends the splash; the tick that arrives after finds none and stops the chain.
  r.size(80, 24);
  r.key("q");
  EXPECT_FALSE(r.m().splash);
  // The splash swallows the key that ends it, so "q" does not go on to raise the quit question.
  EXPECT_FALSE(r.m().quitAsk);
  r.fire<splashTickMsg>();
  EXPECT_TRUE(r.pending<splashTickMsg>().empty());
}

TEST(Splash, ReducedMotionIsOneStillPicture) {
  splashRig r(splashOn(true));
  r.m().Init();
  // Under reduced motion the splash is up but nothing drives it: no start command, no timer, and a
  // tick that arrives anyway gets no command back.
  EXPECT_TRUE(splashCmds(r.m()).empty());
  EXPECT_TRUE(r.pending<splashTickMsg>().empty());
  EXPECT_FALSE(onSplash(r.m(), splashTickMsg{1}));
  r.m().boardName = "AA";
  r.size(80, 24);
  auto rows = splashLines(drawCtx(r.m()), 80, 24);
  auto art = art::RenderSize("AA", false, 78);
  // Without this check a failed rendering with no rows would let the loop below pass without
  // testing anything. The width asked for is 78, the screen's 80 less 2.
  ASSERT_TRUE(art.ok);
  for (const auto& a : art.rows) EXPECT_TRUE(hasRow(rows, trimmed(a))) << plainText(rows);
  EXPECT_TRUE(hasRow(rows, "press any key"));
  EXPECT_EQ(splashLines(drawCtx(r.m()), 80, 24), rows);  // drawn again alike
}

TEST(Splash, RevealAndHintByFrame) {
  splashRig r(splashOn());
  r.m().boardName = "AA";
  r.size(80, 24);
  auto art = art::RenderSize("AA", false, 78);
  ASSERT_TRUE(art.ok);
  // Sets the frame by hand instead of running ticks. The picture follows from the frame number, so
  // the checks below can go back from 12 to 10 and still get the earlier picture.
  auto at = [&](int64_t frame) {
    r.m().splash->frame = frame;
    return splashLines(drawCtx(r.m()), 80, 24);
  };
  auto whole = [&](const lines& rows) {
    return std::ranges::all_of(art.rows, [&](const std::string& a) { return hasRow(rows, trimmed(a)); });
  };
  EXPECT_FALSE(whole(at(0)));
  // Frames 11 and 12 pin the edge where the hint appears. The art is already whole at 10, so the
  // name is readable before the hint comes in.
  EXPECT_FALSE(hasRow(at(11), "press any key"));
  EXPECT_TRUE(hasRow(at(12), "press any key"));
  EXPECT_TRUE(whole(at(10)));
  EXPECT_TRUE(whole(at(40)));
  // The width is checked in the middle of the reveal too, since a flickering glyph of the wrong
  // width would push the rest of its row sideways.
  for (int64_t f : {0, 5, 12}) expectExactWidth(at(f), 80);
}

TEST(Splash, RevealFlickersThenSettlesLeftToRight) {
  const std::vector<std::string> rows = {"████████████████████", "██░░░░░░░░░░░░░░░░██"};
  auto isFlicker = [](std::string_view ch) { return std::ranges::find(flickerGlyphs, ch) != flickerGlyphs.end(); };
  for (int64_t frame = 0; frame < 10; ++frame) {
    auto out = splashReveal(rows, frame, false);
    ASSERT_EQ(out.size(), rows.size());
    // A difference from the finished rows is asserted for frames 0 to 6 only. Nothing is claimed
    // for 7 to 9, and at 10 the rows must be finished.
    if (frame < 7) {
      EXPECT_NE(out, rows) << frame;
    }
    EXPECT_EQ(splashReveal(rows, frame, false), out) << "the same frame looks the same";
    for (const auto& row : out) {
      for (size_t i = 0; i < row.size();) {
        // Steps through the row by whole characters: a blank is one byte, and the block glyphs
        // used here are three bytes each in UTF-8. Settled glyphs pass the same test as flickering
        // ones, so the flicker set has to contain the two glyphs of the sample rows.
        size_t len = row[i] == ' ' ? 1 : 3;
        std::string_view ch(row.data() + i, len);
        EXPECT_TRUE(ch == " " || isFlicker(ch)) << frame;
        i += len;
      }
    }
  }
  // The first columns settle first; the last are still blank early on.
  EXPECT_EQ(splashReveal(rows, 5, false)[0].substr(0, 12), rows[0].substr(0, 12));
  auto early = splashReveal(rows, 2, false)[0];
  // Three bytes are three columns here only because blanks take one byte each. A single block
  // glyph would also fill three bytes, but would not equal three blanks.
  EXPECT_EQ(early.substr(early.size() - 3), "   ") << early;
  EXPECT_EQ(splashReveal(rows, 10, false), rows);
  // With the last argument true even frame 0 gives the finished rows, which is how reduced motion
  // avoids the reveal.
  EXPECT_EQ(splashReveal(rows, 0, true), rows);
}

TEST(Splash, Layouts) {
  struct row {
    const char* name;
    std::string board;
    int w, h;
    int artRows;        // 0: the plain line
    int nameRow = -1;   // the plain line's row
    int hintRow = -1;
  };
  // The art is 3 rows high in the small font and 6 in the large one, and the step between them
  // lies between heights 9 and 10. In the plain cases the name sits on row (h - 1) / 2, so 11 of
  // 24 and 2 of 6, with the hint two rows below it.
  const std::vector<row> rows = {
      {"short name at h 9: the small font", "AA", 80, 9, 3},
      {"large at h 10", "AA", 80, 10, 6},
      {"h 6: plain line", "AA", 80, 6, 0, 2, 4},
      {"an accent", "Café", 80, 24, 0, 11, 13},
      {"wider than w - 2 in both fonts", "ABCDEFGHIJKL", 30, 24, 0, 11, 13},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    // Reduced motion makes the art whole at frame 0, so the layout can be checked without running
    // any ticks.
    splashRig r(splashOn(true));
    r.m().boardName = c.board;
    r.size(c.w, c.h);
    auto out = splashLines(drawCtx(r.m()), c.w, c.h);
    // Fatal, because the plain cases below index the rows by number and a short list would be read
    // past its end.
    ASSERT_EQ(static_cast<int>(out.size()), c.h);
    expectExactWidth(out, c.w);
    auto art = splashArt(c.board, c.w, c.h);
    // splashArt gives nothing when the name has to be a plain line; that counts as 0 rows.
    EXPECT_EQ(art ? static_cast<int>(art->size()) : 0, c.artRows);
    if (c.artRows > 0) {
      for (const auto& a : *art) EXPECT_TRUE(hasRow(out, trimmed(a))) << plainText(out);
      continue;
    }
    auto plain = plainRows(out);
    // The two blanks on either side are part of the check: they keep the background from touching
    // the name.
    EXPECT_NE(stripEscapes(out[static_cast<size_t>(c.nameRow)]).find("  " + c.board + "  "), std::string::npos)
        << plainText(out);
    EXPECT_NE(stripEscapes(out[static_cast<size_t>(c.hintRow)]).find("  press any key  "), std::string::npos)
        << plainText(out);
  }
}

TEST(Splash, NameFallsBackToHomeNameThenHost) {
  splashRig home([](Deps& d) {
    d.HomeName = "NUVREL";
    d.Config.Server = "https://board.example:8443/";
  });
  EXPECT_EQ(splashName(home.m()), "NUVREL");
  // The name from the board wins over the configured home name as soon as it is set.
  home.m().boardName = "Loopback";
  EXPECT_EQ(splashName(home.m()), "Loopback");
  splashRig host([](Deps& d) { d.Config.Server = "https://board.example:8443/"; });
  // Only the host is shown: the scheme, the port 8443 and the slash are dropped.
  EXPECT_EQ(splashName(host.m()), "board.example");
  splashRig none([](Deps& d) { d.Config.Server = "not a url"; });
  // An address that gives no host leaves the name empty, the case that the next test draws.
  EXPECT_EQ(splashName(none.m()), "");
}

TEST(Splash, EmptyNameShowsFieldAndHint) {
  // No board name, home name or server is set here. The hint still sits on row 13, the same row as
  // under a plain name at this height.
  splashRig r(splashOn(true));
  r.size(80, 24);
  auto out = splashLines(drawCtx(r.m()), 80, 24);
  expectExactWidth(out, 80);
  auto plain = plainRows(out);
  EXPECT_NE(stripEscapes(out[13]).find("  press any key  "), std::string::npos) << plainText(out);
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i == 13) continue;
    // Any letter outside the hint row would be stray text. The cast matters because isalpha is
    // undefined for negative values, which the bytes of multi-byte glyphs can be where char is
    // signed.
    EXPECT_FALSE(std::ranges::any_of(plain[i], [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        << plain[i];
  }
}

TEST(Splash, HashUnitMatchesTheFormula) {
  // Computed by an independent script of the formula.
  EXPECT_DOUBLE_EQ(hashUnitOf({}), 0.15161269903182983);
  // The cases run from no numbers to four, with zero and the largest 64-bit value among them.
  // EXPECT_DOUBLE_EQ allows only a few last-place steps, so a change in the mixing shows at once.
  EXPECT_DOUBLE_EQ(hashUnit(0), 0.7316949963569641);
  EXPECT_DOUBLE_EQ(hashUnit(0, 0, 42), 0.7755743265151978);
  EXPECT_DOUBLE_EQ(hashUnit(3, 1, 42), 0.7002243995666504);
  EXPECT_DOUBLE_EQ(hashUnit(7, 2, 5, 7), 0.936042070388794);
  EXPECT_DOUBLE_EQ(hashUnit(11, 0, 9, 9), 0.6705690622329712);
  EXPECT_DOUBLE_EQ(hashUnit(123456789, 987654321), 0.3350943326950073);
  EXPECT_DOUBLE_EQ(hashUnit(~uint64_t{0}), 0.7787986993789673);
}

// The saver's idle timer.
std::function<void(Deps&)> saverAfter(int64_t minutes, bool reduce = false) {
  // Either zero minutes or reduced motion keeps the saver off, and the test that the timer is
  // never armed uses both.
  return [=](Deps& d) {
    d.Config.UI.ScreensaverMinutes = minutes;
    d.Config.UI.ReduceMotion = reduce;
  };
}

TEST(Saver, StartsWhenIdleForTheDelay) {
  splashRig r(saverAfter(5));
  r.size(120, 40);
  ASSERT_EQ(r.pending<idleMsg>(), std::vector<steady_clock::duration>{5min});
  r.size(120, 40);  // one idle timer at a time
  EXPECT_EQ(r.pending<idleMsg>().size(), 1u);
  // The clock has to move before the timer fires, because the handler measures the quiet time on
  // the clock. Firing alone would only arm another wait.
  r.clock += 5min;
  r.fire<idleMsg>();
  ASSERT_TRUE(r.m().saver);
  EXPECT_EQ(ScreenName(r.m()), "SAVER");
  EXPECT_TRUE(r.pending<idleMsg>().empty()) << "no timer while the saver shows";

  // "q" only ends it; the idle time starts again from the key.
  term::Cmd c = r.key("q");
  EXPECT_FALSE(r.m().saver);
  EXPECT_FALSE(r.m().quitAsk);
  EXPECT_EQ(r.m().lastInput, r.clock);
  EXPECT_EQ(r.pending<idleMsg>(), std::vector<steady_clock::duration>{5min});
}

TEST(Saver, InputMovesTheDueTime) {
  splashRig r(saverAfter(5));
  r.size(120, 40);
  r.clock += 3min;
  // The key records the new input time and leaves the running timer alone. That timer finds 2 of
  // the 5 minutes gone and arms the missing 3, so the saver starts at 8:00, five minutes after the
  // key.
  r.key("j");
  r.clock += 2min;
  r.fire<idleMsg>();  // the first timer, fired at 5:00, finds 2 minutes of quiet
  EXPECT_FALSE(r.m().saver);
  ASSERT_EQ(r.pending<idleMsg>(), std::vector<steady_clock::duration>{3min});
  r.clock += 3min;
  r.fire<idleMsg>();
  EXPECT_TRUE(r.m().saver);
}

// A splash left up longer than the delay: the input that ends it starts the idle time afresh, so
// the saver is a whole delay away, not a 15-second re-check.
TEST(Saver, TheInputThatEndsTheSplashCounts) {
  // A key, a paste and a click reach the model as different message types, so each could miss the
  // input time on its own.
  const std::vector<std::pair<const char*, term::Msg>> inputs = {
      {"key", term::KeyPressMsg{keyFor("x")}},
      {"paste", term::PasteMsg{"x"}},
      {"click", term::MouseClickMsg{{5, 5, term::MouseButton::Left, 0}}},
  };
  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    splashRig r([](Deps& d) {
      saverAfter(5)(d);
      d.Config.UI.Splash = "on";
    });
    r.size(120, 40);
    EXPECT_TRUE(r.pending<idleMsg>().empty());
    r.clock += 10min;
    r.send(input);
    ASSERT_FALSE(r.m().splash);
    EXPECT_EQ(r.m().lastInput, r.clock);
    EXPECT_EQ(r.pending<idleMsg>(), std::vector<steady_clock::duration>{5min});
  }
}

TEST(Saver, HeldOffByAnOverlayThenStartsWithinFifteenSeconds) {
  splashRig r(saverAfter(5));
  r.size(120, 40);
  r.key(":");
  ASSERT_TRUE(r.m().overlay);
  r.clock += 5min;
  // The delay is over but the overlay is open, so the model looks again in 15 seconds. Closing the
  // overlay below is no input, so the quiet time still counts from the ":" key.
  r.fire<idleMsg>();
  EXPECT_FALSE(r.m().saver);
  ASSERT_EQ(r.pending<idleMsg>(), std::vector<steady_clock::duration>{15s});
  r.m().overlay.reset();  // closed without a key, as a finished job closes it
  r.clock += 15s;
  r.fire<idleMsg>();
  EXPECT_TRUE(r.m().saver);
}

// One fake for two roles: a screen that captures keys and one that shows a prompt line. Each row
// below switches on just one of them, so either must be enough to hold the saver off.
struct fakeScreen : screen, prompter {
  bool capture = false;
  std::string line;
  std::string name() const override { return "FAKE"; }
  lines view(const drawCtx&, int, int) const override { return {}; }
  bool capturing() const override { return capture; }
  std::string prompt(const drawCtx&) const override { return line; }
};

TEST(Saver, WhatHoldsItOff) {
  struct row {
    const char* name;
    std::function<void(Model&)> set;
  };
  const std::vector<row> rows = {
      {"pending g", [](Model& m) { m.pendingG = true; }},
      {"quit question", [](Model& m) { m.quitAsk = true; }},
      {"capturing top screen",
       [](Model& m) {
         auto s = std::make_shared<fakeScreen>();
         s->capture = true;
         m.stack.push_back(s);
       }},
      {"prompt line with the list focused",
       [](Model& m) {
         auto s = std::make_shared<fakeScreen>();
         s->line = "Search: ";
         m.stack.push_back(s);
       }},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    splashRig r(saverAfter(5));
    r.size(120, 40);
    // Checked before the state is set, so that the refusal afterwards can only come from that one
    // state.
    EXPECT_TRUE(saverAllowed(r.m()));
    c.set(r.m());
    EXPECT_FALSE(saverAllowed(r.m()));
    r.clock += 5min;
    r.fire<idleMsg>();
    EXPECT_FALSE(r.m().saver);
  }
  splashRig tiny(saverAfter(5));
  tiny.size(20, 5);
  EXPECT_FALSE(saverAllowed(tiny.m())) << "too small";
}

TEST(Saver, OffNeverArmsTheTimer) {
  for (auto tune : {saverAfter(0), saverAfter(5, true)}) {
    splashRig r(tune);
    r.size(120, 40);
    r.clock += 2h;
    // The key after two hours is there because input is also a moment at which a timer could be
    // armed.
    r.key("j");
    EXPECT_TRUE(r.pending<idleMsg>().empty());
    EXPECT_EQ(saverDelay(r.m()), 0min);
  }
  splashRig splash([](Deps& d) { d.Config.UI.Splash = "on"; });
  splash.size(120, 40);
  EXPECT_TRUE(splash.pending<idleMsg>().empty()) << "not while the splash shows";
}

TEST(Saver, AnimationTickAdvancesItsFrame) {
  splashRig r(saverAfter(5));
  r.size(120, 40);
  // The saver is put in place directly, so no idle time has to pass.
  r.m().saver.emplace(saverState{});
  r.send(term::WindowSizeMsg{120, 40});
  for (int i = 0; i < 3; ++i) r.send(animTickMsg{});
  EXPECT_EQ(r.m().saver->frame, 3);
  auto a = saverLines(drawCtx(r.m()), 120, 40);
  r.send(animTickMsg{});
  EXPECT_NE(saverLines(drawCtx(r.m()), 120, 40), a) << "the picture moves";
}

TEST(Saver, EffectsChangeEveryCycle) {
  const Theme th = Build(1, {}, "house", nullptr, nullptr).first;
  const int w = 40, h = 12;
  struct row {
    double t;
    fx::Field want;
    bool warm;
  };
  // The effect is the number of whole 20-second cycles gone by, modulo five: 19.9 s is still cycle
  // 0, 40 s is cycle 2, and 100 s is cycle 5, the plasma again. The field is drawn for the full
  // time, not the time within the cycle. Fire alone takes the warm gradient.
  const std::vector<row> rows = {
      {0, fx::PlasmaField(w, h, 0, fx::NewPlasmaParams(fx::SaverSeed)), false},
      {19.9, fx::PlasmaField(w, h, 19.9, fx::NewPlasmaParams(fx::SaverSeed)), false},
      {20, fx::StarField(w, h, 20, fx::NewStarParams(fx::SaverSeed)), false},
      {40, fx::TunnelField(w, h, 40, fx::NewTunnelParams(fx::SaverSeed)), false},
      {60, fx::FireField(w, h, 60, fx::NewFireParams(fx::SaverSeed)), true},
      {80, fx::RainField(w, h, 80, fx::NewRainParams(fx::SaverSeed)), false},
      {100, fx::PlasmaField(w, h, 100, fx::NewPlasmaParams(fx::SaverSeed)), false},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.t);
    saverFX got = saverField(w, h, c.t, 20, th);
    EXPECT_EQ(got.field, c.want);
    EXPECT_EQ(got.gradient, c.warm ? th.WarmGradient() : th.Gradient());
  }
  // With a cycle of 5 seconds, second 5 already belongs to the second effect, the stars. Comparing
  // the data pointers shows that it is the star ramp itself and not one of equal content.
  EXPECT_EQ(saverField(w, h, 5, 5, th).ramp.data(), starRamp.data()) << "a cycle of 5 s";
}

TEST(Saver, SmallTerminals) {
  const Theme th = Build(1, {}, "house", nullptr, nullptr).first;
  // Four rows: three free, too few for block letters; the name as a plain line.
  auto four = saverFrame("TEST", 40, 4, "mail 1", 7, 20, th);
  ASSERT_EQ(four.size(), 4u);
  expectExactWidth(four, 40);
  // The status row is cut off, so the name has to be found in the rows above it.
  std::vector<std::string> top(four.begin(), four.end() - 1);
  EXPECT_TRUE(hasRow(top, "  TEST  ")) << plainText(four);
  EXPECT_NE(stripEscapes(four[3]).find("  mail 1  "), std::string::npos);
  // One row: the name, no status row.
  auto one = saverFrame("TEST", 40, 1, "mail 1", 7, 20, th);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NE(stripEscapes(one[0]).find("TEST"), std::string::npos);
  EXPECT_EQ(stripEscapes(one[0]).find("mail"), std::string::npos);
  // A width of zero gives no rows at all, even though the height is 5.
  EXPECT_TRUE(saverFrame("TEST", 0, 5, "", 0, 20, th).empty());
  // Enough rows: block letters, every row exactly w.
  auto big = saverFrame("TEST", 100, 30, "", 33, 20, th);
  expectExactWidth(big, 100);
  auto art = art::RenderSize("TEST", false, 98);
  for (const auto& a : art.rows) EXPECT_TRUE(hasRow(big, trimmed(a))) << plainText(big);
}

TEST(Saver, BounceTurnsAtTheEnds) {
  // A range of 0 leaves no room to move, so the position is 0 whatever the other arguments are.
  EXPECT_EQ(bouncePos(0, 5, 0.3), 0);
  EXPECT_EQ(bouncePos(10, 0, 0), 0);
  EXPECT_EQ(bouncePos(10, 5, 0), 5);
  EXPECT_EQ(bouncePos(10, 10, 0), 10);
  // The way there and back is twice the range, here 20. A distance of 13 is 3 past the end at 10,
  // so the position is 7 on the way back, and 20 is the start again.
  EXPECT_EQ(bouncePos(10, 13, 0), 7);
  EXPECT_EQ(bouncePos(10, 20, 0), 0);
}

TEST(Saver, StatusRow) {
  splashRig r;
  // With no unread counts, no live connection and no offline flag the row is empty, not a row of
  // zeros.
  EXPECT_EQ(saverStatus(r.m()), "");
  r.m().unread = Box<client::UnreadCounts>::make();
  r.m().unread->DMUnread = 3;
  EXPECT_EQ(saverStatus(r.m()), "mail 3");
  r.m().live = std::make_shared<client::Live>(client::LiveOptions{});
  r.m().liveStatus = client::LiveStatus::Reconnecting;
  EXPECT_EQ(saverStatus(r.m()), "mail 3  ·  reconnecting…");
  r.m().liveStatus = client::LiveStatus::Offline;
  EXPECT_EQ(saverStatus(r.m()), "mail 3  ·  offline");
  // A count of zero drops the mail part and its separator. With the live connection gone, the word
  // comes from the offline flag instead.
  r.m().unread->DMUnread = 0;
  r.m().live.reset();
  r.m().offline = true;
  EXPECT_EQ(saverStatus(r.m()), "offline");
}

}  // namespace
}  // namespace nuvrel::tui
