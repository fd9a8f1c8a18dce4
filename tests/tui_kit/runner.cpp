/*
 * Drives a term::Model without a terminal, on a fake clock. Commands from Init and Update wait in
 * pending_, first in, first out; settle runs them, and deliver routes each message to the model,
 * to timers_ or to the quit flag. Timers fire only in advance, which settles after each one. The
 * remaining functions turn drawn rows into plain text for comparison.
 */
#include "tui_kit/runner.hpp"

#include "tui/core/model.hpp"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace nuvrel::tuikit {

namespace {

// A tick made on the fake clock: fires at `due`.
struct fakeTickMsg {
  FakeClock::Time due;
  term::TickFunc fn;
};

// A model that keeps answering itself would never settle.
constexpr int kMaxSteps = 100000;

}  // namespace

// The due time is fixed when tick is called, not when its command runs.
term::Cmd FakeClock::tick(std::chrono::steady_clock::duration d, term::TickFunc fn) {
  return [due = now_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(d),
          fn = std::move(fn)]() -> term::Msg { return fakeTickMsg{due, fn}; };
}

Runner::Runner(std::shared_ptr<term::Model> model, std::shared_ptr<FakeClock> clock)
    : model_(std::move(model)), clock_(std::move(clock)) {}

void Runner::init() {
  take(model_->Init());
  settle();
}

void Runner::send(const term::Msg& msg) {
  take(model_->Update(msg));
  settle();
}

// Leaves the new commands in pending_, so a test can look at the model before their answers
// arrive.
void Runner::feed(const term::Msg& msg) { take(model_->Update(msg)); }

void Runner::run(term::Cmd cmd) {
  take(std::move(cmd));
  settle();
}

void Runner::take(term::Cmd cmd) {
  if (cmd) pending_.push_back(std::move(cmd));
}

// Batches and sequences run at once, in listed order. Commands the model returns meanwhile are
// queued, so they run after the whole group.
void Runner::deliver(const term::Msg& msg) {
  if (!msg) return;
  if (const auto* b = msg.as<term::BatchMsg>()) {
    for (const auto& c : b->cmds) deliver(c());
  } else if (const auto* s = msg.as<term::SequenceMsg>()) {
    for (const auto& c : s->cmds) deliver(c());
  } else if (const auto* t = msg.as<fakeTickMsg>()) {
    timers_.push_back({t->due, t->fn});
  } else if (const auto* t = msg.as<term::TickRequestMsg>()) {
    // The request's time is on the real steady clock, so only the remaining wait is carried over.
    // A past time gives zero, which still waits for the next advance.
    auto wait = std::max(t->when - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    timers_.push_back({clock_->now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(wait), t->fn});
  } else if (msg.is<term::QuitMsg>()) {
    quit_ = true;
  } else if (msg.is<term::RawMsg>()) {
    // Raw output has no effect on the model.
  } else {
    // Recorded before the update; messages given to send or feed do not pass here.
    produced_.push_back(msg);
    take(model_->Update(msg));
  }
}

void Runner::settle() {
  for (int steps = 0; !pending_.empty(); ++steps) {
    if (steps > kMaxSteps) throw std::runtime_error("the model never settles");
    term::Cmd cmd = std::move(pending_.front());
    pending_.pop_front();
    deliver(cmd());
  }
}

void Runner::advance(std::chrono::steady_clock::duration d) {
  FakeClock::Time end = clock_->now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  for (;;) {
    // Searched afresh each round, since a fired timer may set another inside the window: a 1 s
    // tick that renews itself fires three times in advance(3s). Equal times fire in the order they
    // were added.
    auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return a.due < b.due; });
    if (next == timers_.end() || next->due > end) break;
    // Taken out before delivery, because delivery may add to timers_ and invalidate the iterator.
    timer t = std::move(*next);
    timers_.erase(next);
    clock_->set(std::max(clock_->now(), t.due));
    deliver(t.fn(t.due));
    settle();
  }
  clock_->set(end);
}

std::string Runner::text() { return StripEscapes(model_->View().content); }

std::vector<std::string> Runner::lines() {
  std::vector<std::string> out;
  std::string t = text();
  size_t start = 0;
  for (size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(t.substr(start, nl - start));
  // The rest after the last newline is a row too, so "a\n" gives "a" and "".
  out.push_back(t.substr(start));
  return out;
}

std::string StripEscapes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b') {
      out += s[i];
      continue;
    }
    if (i + 1 >= s.size()) break;
    // A kind other than the two below is dropped as a two-byte sequence.
    char kind = s[++i];
    if (kind == '[') {  // CSI: parameters, then one final byte 0x40-0x7E
      while (i + 1 < s.size() && !(s[i + 1] >= 0x40 && s[i + 1] <= 0x7e)) ++i;
      ++i;
    } else if (kind == ']') {  // OSC: up to BEL or ST
      while (i + 1 < s.size() && s[i + 1] != '\a' && !(s[i + 1] == '\x1b' && i + 2 < s.size() && s[i + 2] == '\\')) ++i;
      // The loop stops just before the terminator: BEL is one byte, ST two.
      i += (i + 1 < s.size() && s[i + 1] == '\a') ? 1 : 2;
    }
  }
  return out;
}

std::vector<std::string> PlainLines(const std::vector<std::string>& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) {
    std::string s = StripEscapes(l);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::string> StrippedLines(const std::vector<std::string>& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) out.push_back(StripEscapes(l));
  return out;
}

std::string PlainText(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += StripEscapes(l) + "\n";
  return out;
}

std::string Words(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) {
    // The added space keeps words of neighbouring rows apart: "a  b" and "c" become "a b c".
    for (char c : StripEscapes(l) + " ") {
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> Bytes(const tui::lines& ls) {
  std::vector<std::string> out;
  out.reserve(ls.size());
  for (const auto& l : ls) out.push_back(l.bytes());
  return out;
}

std::vector<std::string> PlainLines(const tui::lines& ls) { return PlainLines(Bytes(ls)); }
std::vector<std::string> StrippedLines(const tui::lines& ls) { return StrippedLines(Bytes(ls)); }
std::string PlainText(const tui::lines& ls) { return PlainText(Bytes(ls)); }
std::string Words(const tui::lines& ls) { return Words(Bytes(ls)); }

std::vector<const tui::screen*> Screens(const tui::Model& m) {
  std::vector<const tui::screen*> out;
  for (const auto& s : m.stack) out.push_back(s.get());
  return out;
}

tui::styledLine Line(std::string_view text) { return tui::styledLine::measured(std::string(text)); }

tui::lines Lines(const std::vector<std::string>& texts) {
  tui::lines out;
  for (const auto& t : texts) out.push_back(Line(t));
  return out;
}

}  // namespace nuvrel::tuikit

namespace nuvrel::tui {
// Writes ESC as \e, so a failed comparison shows the styling instead of applying it.
void PrintTo(const styledLine& l, std::ostream* os) {
  *os << "line of " << l.cells() << " cells \"";
  for (char c : l.bytes()) {
    if (c == '\x1b') {
      *os << "\\e";
    } else {
      *os << c;
    }
  }
  *os << '"';
}
}  // namespace nuvrel::tui
