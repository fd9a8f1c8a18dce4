// A headless runner for a model: feeds it messages, runs the commands it returns on the test's
// thread (Batch and Sequence flattened in order, ticks kept on a fake clock), feeds the results
// back, and renders the view as plain text.
//
//   auto clock = std::make_shared<tuikit::FakeClock>();  // give the model clock->now() and clock->tick
//   tuikit::Runner r(model, clock);
//   r.init();
//   r.send(term::KeyPressMsg{...});
//   r.advance(1s);  // fires the ticks that fall due
//   EXPECT_THAT(r.text(), HasSubstr("Quit? y/n"));
#pragma once

#include <chrono>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "term/program.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {
class Model;
class screen;
}  // namespace nuvrel::tui

namespace nuvrel::tuikit {

// A clock moved only by the test; ticks made through it fire when it passes their time.
class FakeClock {
 public:
  using Time = std::chrono::system_clock::time_point;
  Time now() const { return now_; }
  void set(Time t) { now_ = t; }
  // A command for a tick that fires `d` after now on this clock.
  term::Cmd tick(std::chrono::steady_clock::duration d, term::TickFunc fn);

 private:
  Time now_ = Time(std::chrono::seconds(1'700'000'000));
};

// Points a model's clock and ticks (the Deps' Now and Tick) at the fake clock.
template <class D>
void useClock(D& d, const std::shared_ptr<FakeClock>& c) {
  d.Now = [c] { return c->now(); };
  d.Tick = [c](auto dur, term::TickFunc fn) { return c->tick(dur, std::move(fn)); };
}

class Runner {
 public:
  // The model's own clock (its injected time and ticks) should be `clock`.
  explicit Runner(std::shared_ptr<term::Model> model, std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>());

  FakeClock& clock() { return *clock_; }

  // Runs Init's command.
  void init();
  // Update with the message, then runs every command that follows, until none is left.
  void send(const term::Msg& msg);
  // Like send, but keeps the commands waiting in pending() until settle().
  void feed(const term::Msg& msg);
  // Runs one command now (and what follows from it).
  void run(term::Cmd cmd);
  // Runs the waiting commands, and what follows, until none is left.
  void settle();
  // Moves the clock and fires the ticks that fall due, in time order.
  void advance(std::chrono::steady_clock::duration d);

  const std::deque<term::Cmd>& pending() const { return pending_; }
  // Every message the commands produced, in order (the flattened batches and ticks left out).
  const std::vector<term::Msg>& produced() const { return produced_; }
  template <class T>
  std::vector<T> producedOf() const {
    std::vector<T> out;
    for (const auto& m : produced_) {
      if (const T* v = m.as<T>()) out.push_back(*v);
    }
    return out;
  }
  bool quit() const { return quit_; }
  int ticksWaiting() const { return static_cast<int>(timers_.size()); }
  // The view's text, escape sequences removed.
  std::string text();
  std::vector<std::string> lines();

 private:
  struct timer {
    FakeClock::Time due;
    term::TickFunc fn;
  };
  void deliver(const term::Msg& msg);
  void take(term::Cmd cmd);

  std::shared_ptr<term::Model> model_;
  std::shared_ptr<FakeClock> clock_;
  std::deque<term::Cmd> pending_;
  std::vector<term::Msg> produced_;
  std::vector<timer> timers_;
  bool quit_ = false;
  bool hold_ = false;
};

// The text without CSI, OSC and other escape sequences.
std::string StripEscapes(std::string_view s);
// Each line without escape sequences and trailing blanks.
std::vector<std::string> PlainLines(const std::vector<std::string>& ls);
// Each line without escape sequences, blanks kept.
std::vector<std::string> StrippedLines(const std::vector<std::string>& ls);
// The lines without escape sequences, each ended by a newline.
std::string PlainText(const std::vector<std::string>& ls);
// The lines' words read as one running text, blanks folded to one: a sentence wrapped over lines
// reads whole.
std::string Words(const std::vector<std::string>& ls);

// The same of a drawing's finished lines.
std::vector<std::string> Bytes(const tui::lines& ls);
std::vector<std::string> PlainLines(const tui::lines& ls);
std::vector<std::string> StrippedLines(const tui::lines& ls);
std::string PlainText(const tui::lines& ls);
std::string Words(const tui::lines& ls);
// The screens of the stack, bottom first.
std::vector<const tui::screen*> Screens(const tui::Model& m);
// Plain words as a finished line, and as lines: what a fake screen draws.
tui::styledLine Line(std::string_view text);
tui::lines Lines(const std::vector<std::string>& texts);

}  // namespace nuvrel::tuikit

namespace nuvrel::tui {
// A line in a test's failure message: its bytes and cells.
void PrintTo(const styledLine& l, std::ostream* os);
}  // namespace nuvrel::tui
