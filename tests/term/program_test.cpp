// Program in this process, drawing into a pseudo-terminal read by libvterm.
#include "term/program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "e2e/terminal.hpp"
#include "term/cells.hpp"
#include "term/key.hpp"
#include "term/loop_cmd.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"

namespace nuvrel::term {
namespace {

using namespace std::chrono_literals;

struct NoteMsg {
  std::string text;
};
struct ThrowMsg {};

// Notes every message it is told about and draws them; the test drives it with Send.
class Recorder : public Model {
 public:
  std::function<Cmd()> init;
  Cmd Init() override { return init ? init() : Cmd{}; }
  Cmd Update(const Msg& msg) override {
    if (auto* n = msg.as<NoteMsg>()) {
      notes_ += n->text + " ";
      if (n->text == "quit") return Quit();
    } else if (msg.is<ThrowMsg>()) {
      throw std::runtime_error("update failed");
    } else if (auto* k = msg.as<KeyPressMsg>()) {
      notes_ += "key:" + k->Keystroke() + " ";
    } else if (auto* p = msg.as<PasteMsg>()) {
      notes_ += "paste:" + p->text + " ";
    } else if (auto* m = msg.as<ModeReportMsg>()) {
      modes_ += fmt::format("mode{}={} ", m->mode, m->value);
    } else if (auto* w = msg.as<WindowSizeMsg>()) {
      notes_ += fmt::format("size{}x{} ", w->width, w->height);
    }
    return {};
  }
  term::View View() override {
    term::View v;
    v.content = "notes: " + notes_ + "\nmodes: " + modes_;
    v.mouseMode = MouseMode::AllMotion;
    v.reportFocus = true;
    return v;
  }

 private:
  std::string notes_;
  std::string modes_;
};

Cmd note(std::string text) {
  return [text] { return Msg(NoteMsg{text}); };
}

bool restored(const e2e::VTScreen& s) {
  return !s.AltScreen() && s.CursorVisible() && s.MouseMode() == 0 && !s.ModeOn(1004) && !s.ModeOn(2004);
}

struct Harness {
  std::unique_ptr<e2e::Terminal> term = e2e::Terminal::Open(60, 10);
  std::shared_ptr<Recorder> model = std::make_shared<Recorder>();
  std::unique_ptr<Program> program;
  std::future<Status> done;
  int fps = 60;

  // A test that stopped at a failed wait leaves the program running: end it, or the future's join
  // would wait for it forever and the failure would show as a hang.
  ~Harness() {
    if (program && done.valid() && done.wait_for(0s) != std::future_status::ready) program->Kill();
  }

  void start() {
    ProgramOptions o;
    o.input = o.output = term->Slave();
    o.catchSignals = false;
    o.fps = fps;
    program = std::make_unique<Program>(model, o);
    done = std::async(std::launch::async, [p = program.get()] { return p->Run(); });
  }
  Status wait() {
    EXPECT_EQ(done.wait_for(5s), std::future_status::ready);
    return done.get();
  }
};

TEST(Program, RunsCommandsBatchesSequencesAndTicksThenRestores) {
  Harness r;
  r.model->init = [] {
    return Batch(
        {note("init"), Sequence({note("s1"), Tick(10ms, [](auto) { return Msg(NoteMsg{"s2"}); }), note("s3")})});
  };
  r.start();
  ASSERT_TRUE(r.term->WaitForText("size60x10"));
  // The batch runs "init" beside the sequence, so it may land anywhere among s1, s2 and s3.
  ASSERT_TRUE(r.term->WaitForText("s3"));
  ASSERT_TRUE(r.term->WaitForText("init"));
  const std::string notes = r.term->Text();
  EXPECT_LT(notes.find("s1"), notes.find("s2")) << notes;
  EXPECT_LT(notes.find("s2"), notes.find("s3")) << notes;
  EXPECT_TRUE(r.term->With([](const e2e::VTScreen& s) { return s.AltScreen() && !s.CursorVisible(); }));
  r.program->Send(NoteMsg{"quit"});
  EXPECT_TRUE(r.wait());
  EXPECT_TRUE(r.term->WaitFor(restored));
  EXPECT_NE(r.term->Raw().find("\x1b[?2026h"), std::string::npos);
}

TEST(Program, TheLoopNeverWaitsForACommand) {
  Harness r;
  auto release = std::make_shared<std::latch>(1);
  r.model->init = [release] {
    return Batch({[release] {
                    release->wait();
                    return Msg(NoteMsg{"slow"});
                  },
                  note("fast")});
  };
  r.start();
  ASSERT_TRUE(r.term->WaitForText("fast"));
  r.program->Send(NoteMsg{"sent"});
  ASSERT_TRUE(r.term->WaitForText("sent"));
  release->count_down();
  ASSERT_TRUE(r.term->WaitForText("slow"));
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

// The frame cap spaces the frames no input asked for, not those after an input's frame: a message
// right after the start's first frame (the saved list) is drawn at once, not a cap's interval
// later. The cap here is a second and a note comes at 0.9 s: before, both showed in one frame.
TEST(Program, TheFirstFrameNoInputAskedForIsNotHeldByTheCap) {
  struct Loaded : Recorder {
    Cmd Update(const Msg& msg) override {
      Cmd c = Recorder::Update(msg);
      if (msg.is<WindowSizeMsg>()) return ConstantCmd{NoteMsg{"loaded"}};
      return c;
    }
  };
  Harness r;
  r.model = std::make_shared<Loaded>();
  r.model->init = [] { return Tick(900ms, [](auto) { return Msg(NoteMsg{"late"}); }); };
  r.fps = 1;
  r.start();
  ASSERT_TRUE(r.term->WaitForText("loaded"));
  EXPECT_EQ(r.term->Text().find("late"), std::string::npos) << r.term->Text();
  ASSERT_TRUE(r.term->WaitForText("late"));
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

// The first frame shows what the start's saved reads bring (even inside a batch inside a batch) and
// is drawn before its other commands run: what they bring comes in a later one.
TEST(Program, TheFirstFrameShowsTheSavedReadsAndComesBeforeTheStartsCommands) {
  Harness r;
  r.model->init = [] {
    return Batch({ConstantCmd{NoteMsg{"loaded"}}, Batch({Saved(note("saved")), note("fetched")})});
  };
  r.start();
  ASSERT_TRUE(r.term->WaitForText("loaded"));
  ASSERT_TRUE(r.term->WaitForText("fetched"));
  const std::string raw = r.term->Raw();
  const std::string first = raw.substr(0, raw.find("\x1b[?2026l"));
  EXPECT_NE(first.find("size60x10"), std::string::npos) << first;
  EXPECT_NE(first.find("saved"), std::string::npos) << first;
  EXPECT_EQ(first.find("loaded"), std::string::npos) << first;
  EXPECT_EQ(first.find("fetched"), std::string::npos) << first;
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

// A batch's commands start when it is dispatched, a batch inside it too: the inner batch's message
// comes before the one the outer batch holds after it, not a turn of the loop later.
TEST(Program, ABatchInsideABatchStartsWithIt) {
  Harness r;
  r.model->init = [] {
    return Batch(
        {Batch({ConstantCmd{NoteMsg{"inner"}}, ConstantCmd{NoteMsg{"inner2"}}}), ConstantCmd{NoteMsg{"outer"}}});
  };
  r.start();
  ASSERT_TRUE(r.term->WaitForText("outer"));
  const std::string notes = r.term->Text();
  EXPECT_LT(notes.find("inner2"), notes.find("outer")) << notes;
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

// Frames no input asked for and the cap (a second here): the frame that brings what the screen
// waited on is drawn at once after another such frame, and a frame that wrote nothing holds no
// later one back. "late" comes 0.75 s after "list": held by the cap, "list" would show with it.
TEST(Program, TheCapHoldsNoAwaitedFrameAndCountsNoEmptyOne) {
  struct Quiet {};
  struct Loading : Recorder {
    bool awaitList = false;
    bool awaited = false;
    Cmd Update(const Msg& msg) override {
      Cmd c = Recorder::Update(msg);
      const auto* n = msg.as<NoteMsg>();
      awaited = awaitList && n != nullptr && n->text == "list";
      if (!msg.is<WindowSizeMsg>()) return c;
      // Before "list": a frame that writes the board's note, or (a second after the terminal's
      // answers drew theirs) one that writes nothing.
      const auto before = awaitList ? 10ms : 1100ms;
      return Batch({Tick(before, [this](auto) { return awaitList ? Msg(NoteMsg{"board"}) : Msg(Quiet{}); }),
                    Tick(before + 50ms, [](auto) { return Msg(NoteMsg{"list"}); }),
                    Tick(before + 800ms, [](auto) { return Msg(NoteMsg{"late"}); })});
    }
    bool Awaited() override { return awaited; }
  };
  for (bool awaitList : {true, false}) {
    SCOPED_TRACE(awaitList ? "awaited after a frame" : "after a frame that wrote nothing");
    Harness r;
    auto model = std::make_shared<Loading>();
    model->awaitList = awaitList;
    r.model = model;
    r.fps = 1;
    r.start();
    ASSERT_TRUE(r.term->WaitForText("list"));
    EXPECT_EQ(r.term->Text().find("late"), std::string::npos) << r.term->Text();
    r.program->Quit();
    EXPECT_TRUE(r.wait());
  }
}

size_t threadCount() {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator{}));
}

// An animation's clock: a tick re-armed from every tick (and a batch beside it, as the interface
// sends them) must run on the program's own loop, never keep a worker awake.
TEST(Program, AClockOfTicksAndBatchesLeavesNoExtraThread) {
  Harness r;
  int ticks = 0;
  std::promise<size_t> counted;
  std::function<Cmd()> arm;
  // Two seconds of animation at a tick every 10 ms, counted by its ticks rather than a sleep.
  arm = [&] {
    return Batch({Tick(10ms,
                       [&](auto) {
                         if (++ticks == 200) counted.set_value(threadCount());
                         return ticks < 200 ? Msg(BatchMsg{{arm()}}) : Msg{};
                       }),
                  Raw("")});
  };
  r.start();
  ASSERT_TRUE(r.term->WaitForText("size60x10"));
  const size_t before = threadCount();
  r.program->Send(BatchMsg{{arm()}});
  auto after = counted.get_future();
  ASSERT_EQ(after.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(after.get(), before);
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

// A view's `until` comes back as a DueMsg at that moment, with no message before it, and only the
// last frame's counts: a frame that names none after one that did is never followed by one.
TEST(Program, TheLastViewsUntilComesBackAsOneDueMessage) {
  struct Due : Recorder {
    std::chrono::milliseconds on{};  // each view names the moment this far on, until three dues came
    int dues = 0;
    bool still = false;  // a "still" note came: views name no moment any more
    Cmd Update(const Msg& msg) override {
      if (auto* n = msg.as<NoteMsg>(); n && n->text == "still") still = true;
      if (!msg.is<DueMsg>()) return Recorder::Update(msg);
      if (++dues < 3) return {};
      return Tick(300ms, [](auto) { return Msg(NoteMsg{"late"}); });
    }
    term::View View() override {
      term::View v = Recorder::View();
      v.content += fmt::format("\ndues {}", dues);
      if (!still && dues < 3) v.until = std::chrono::steady_clock::now() + on;
      return v;
    }
  };
  struct tc {
    const char* name;
    std::chrono::milliseconds on;
    bool still;  // a note soon after the start, long before the first moment
    const char* seen;
  };
  for (const tc& c :
       {tc{"each view names a moment", 20ms, false, "dues 3"}, tc{"a later view names none", 1s, true, "dues 0"}}) {
    Harness r;
    auto model = std::make_shared<Due>();
    model->on = c.on;
    if (c.still) {
      model->init = [] {
        return Batch({Tick(10ms, [](auto) { return Msg(NoteMsg{"still"}); }),
                      Tick(1300ms, [](auto) { return Msg(NoteMsg{"late"}); })});
      };
    }
    r.model = model;
    r.start();
    ASSERT_TRUE(r.term->WaitForText("late")) << c.name;
    EXPECT_NE(r.term->Text().find(c.seen), std::string::npos) << c.name << ": " << r.term->Text();
    r.program->Quit();
    EXPECT_TRUE(r.wait());
  }
}

TEST(Program, AnExceptionEndsTheRunAsAPanicAndRestores) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> fail;
  };
  std::vector<Case> cases{
      {"in update", [](Harness& r) { r.program->Send(ThrowMsg{}); }},
      {"in a command",
       [](Harness& r) { r.program->Send(BatchMsg{{[]() -> Msg { throw std::runtime_error("command failed"); }}}); }},
      {"in a timer",
       [](Harness& r) {
         r.program->Send(BatchMsg{{Tick(1ms, [](auto) -> Msg { throw std::runtime_error("timer failed"); })}});
       }},
      {"in a timer of a sequence",
       [](Harness& r) {
         r.program->Send(SequenceMsg{{Tick(1ms, [](auto) -> Msg { throw std::runtime_error("timer failed"); })}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness r;
    r.start();
    ASSERT_TRUE(r.term->WaitForText("size60x10"));
    c.fail(r);
    Status st = r.wait();
    ASSERT_FALSE(st);
    EXPECT_TRUE(errors::is(st.error(), ErrProgramPanic)) << st.error().text();
    EXPECT_TRUE(st.error().text().starts_with("program experienced a panic: ")) << st.error().text();
    EXPECT_TRUE(r.term->WaitFor(restored));
  }
}

TEST(Program, KillEndsWithTheKilledError) {
  Harness r;
  r.start();
  ASSERT_TRUE(r.term->WaitForText("size60x10"));
  r.program->Kill();
  Status st = r.wait();
  ASSERT_FALSE(st);
  EXPECT_TRUE(errors::is(st.error(), ErrProgramKilled));
  EXPECT_TRUE(r.term->WaitFor(restored));
}

TEST(Program, ReadsKeysAndPastesFromTheTerminal) {
  Harness r;
  r.start();
  ASSERT_TRUE(r.term->WaitForText("size60x10"));
  r.term->Send("j\x03\x1b[200~pasted\x1b[201~");
  ASSERT_TRUE(r.term->WaitForText("key:j key:ctrl+c paste:pasted"));
  r.program->Quit();
  EXPECT_TRUE(r.wait());
}

TEST(Program, AsksTheTerminalAboutSyncAndClustersAndFollowsTheAnswer) {
  Harness r;
  r.start();
  ASSERT_TRUE(r.term->WaitForText("size60x10"));
  EXPECT_NE(r.term->Raw().find("\x1b[?2026$p\x1b[?2027$p"), std::string::npos);
  ASSERT_TRUE(r.term->WaitForText("mode2027=0"));  // libvterm knows neither mode
  EXPECT_EQ(CurrentWidthMode(), WidthMode::CodePoint);
  // The first frame asks how clusters are drawn on the alternate screen, where its own lines then
  // go: nothing of the probe shows.
  const std::string raw = r.term->Raw();
  ASSERT_NE(raw.find("\x1b[6n"), std::string::npos);
  EXPECT_LT(raw.find("\x1b[?1049h"), raw.find("\x1b[6n"));
  EXPECT_EQ(r.term->Text().find("\U0001F44D"), std::string::npos) << r.term->Text();
  EXPECT_EQ(r.term->Raw().find("\x1b[?2027h"), std::string::npos);

  r.term->Send("\x1b[?2027;2$y");  // a terminal that has the mode, off
  ASSERT_TRUE(r.term->WaitForText("mode2027=2"));
  EXPECT_EQ(CurrentWidthMode(), WidthMode::Grapheme);
  EXPECT_TRUE(r.term->WaitFor([](const e2e::VTScreen& s) { return s.ModeOn(2027); }));
  r.program->Quit();
  EXPECT_TRUE(r.wait());
  EXPECT_TRUE(r.term->WaitFor([](const e2e::VTScreen& s) { return !s.ModeOn(2027) && s.ModeOn(7); }));
}

// A pseudo-terminal read into a screen by a reader that can stall, as an ssh link stalls. Its far
// end is non-blocking, as a parent process may leave a terminal: a program that writes to it must
// wait for it, not give up.
class stallingTerminal {
 public:
  stallingTerminal(int w, int h) : screen_(w, h) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(w);
    ws.ws_row = static_cast<unsigned short>(h);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
    reader_ = std::thread([this] { readLoop(); });
  }
  ~stallingTerminal() {
    hangUp();
    if (slave_ >= 0) ::close(slave_);
  }
  int slave() const { return slave_; }
  void stall(bool on) {
    std::lock_guard lk(mu_);
    stalled_ = on;
    cv_.notify_all();
  }
  // The terminal goes away: its program's writes and reads fail.
  void hangUp() {
    {
      std::lock_guard lk(mu_);
      stop_ = true;
      cv_.notify_all();
    }
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  bool waitFor(const std::function<bool(const e2e::VTScreen&)>& pred, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, limit, [&] { return pred(screen_); });
  }
  std::string shown() {
    std::lock_guard lk(mu_);
    return cells(screen_);
  }

 private:
  void readLoop() {
    std::array<char, 8192> buf{};
    for (;;) {
      {
        std::unique_lock lk(mu_);
        cv_.wait(lk, [&] { return stop_ || !stalled_; });
        if (stop_) return;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master_, buf.data(), buf.size());
      if (n <= 0) continue;
      std::lock_guard lk(mu_);
      screen_.Write(std::string_view(buf.data(), static_cast<size_t>(n)));
      cv_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  e2e::VTScreen screen_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stalled_ = false, stop_ = false;
  std::thread reader_;
};

struct FrameMsg {};

// Every cell in a colour of its own that changes every frame, 100 frames a second: far more than
// the pseudo-terminal's buffer holds while its reader stalls. Told "still", it stops and says at
// which frame on its last row.
View animated(int frame, bool still, int w, int h) {
  std::string content;
  for (int y = 0; y < h; ++y) {
    if (y > 0) content += "\n";
    if (still && y == h - 1) {
      content += fmt::format("still {}", frame);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      content += fmt::format("\x1b[38;2;{};{};{}m{}", (frame * 7 + x * 13) % 256, (frame * 3 + y * 29) % 256,
                             (x * y + frame) % 256, static_cast<char>('a' + (frame + x + y) % 26));
    }
    content += "\x1b[m";
  }
  View v;
  v.content = std::move(content);
  v.altScreen = true;
  return v;
}

class Animation : public Model {
 public:
  Animation(int w, int h) : w_(w), h_(h) {}
  Cmd Init() override { return next(); }
  Cmd Update(const Msg& msg) override {
    if (msg.is<FrameMsg>() && !still_) {
      ++frame_;
      return next();
    }
    if (auto* n = msg.as<NoteMsg>(); n && n->text == "still") still_ = true;
    return {};
  }
  term::View View() override { return animated(frame_, still_, w_, h_); }

 private:
  static Cmd next() {
    return Tick(10ms, [](auto) { return Msg(FrameMsg{}); });
  }
  int w_, h_;
  int frame_ = 0;
  bool still_ = false;
};

struct stalledRun {
  static constexpr int w = 60, h = 10;
  stallingTerminal term{w, h};
  std::unique_ptr<Program> program;
  std::future<Status> done;

  stalledRun() {
    ProgramOptions o;
    o.input = o.output = term.slave();
    o.catchSignals = false;
    program = std::make_unique<Program>(std::make_shared<Animation>(w, h), o);
    done = std::async(std::launch::async, [p = program.get()] { return p->Run(); });
  }
  ~stalledRun() {
    program->Kill();
    done.wait();
  }
  // The animation is on the screen; then the reader stalls, for `stall` before whatever comes next.
  void stallAnimated(std::chrono::milliseconds stall) {
    ASSERT_TRUE(term.waitFor([](const e2e::VTScreen& s) { return s.Frames() >= 3; }));
    term.stall(true);
    std::this_thread::sleep_for(stall);  // the stall itself, the case under test: nothing is awaited
  }
};

// The terminal takes nothing for three seconds in the middle of an animation, and the animation is
// told to hold still meanwhile: once it drains, every frame has arrived whole, the last one
// included, and the screen is what a full draw of the last frame shows.
TEST(Program, FramesATerminalStallsOnArriveWhole) {
  stalledRun r;
  r.stallAnimated(1500ms);
  r.program->Send(NoteMsg{"still"});
  std::this_thread::sleep_for(1500ms);
  r.term.stall(false);
  int last = -1;
  ASSERT_TRUE(r.term.waitFor([&](const e2e::VTScreen& s) {
    return std::sscanf(s.Row(stalledRun::h - 1).c_str(), "still %d", &last) == 1 && s.Raw().ends_with("\x1b[?2026l");
  })) << "the last frame never arrived whole";
  std::string shown = r.term.shown();
  std::string full = fullDrawCells(animated(last, true, stalledRun::w, stalledRun::h), stalledRun::w, stalledRun::h);
  auto same = std::string_view(shown).substr(0, std::ranges::mismatch(shown, full).in1 - shown.begin());
  auto cell = std::ranges::count(same, '\n');
  EXPECT_TRUE(shown == full) << "the screen differs from a full draw first at column " << cell % stalledRun::w
                             << " of row " << cell / stalledRun::w;
}

// A run that ends while the terminal stalls for good stops waiting for it and waits on the way
// out only a while; one whose terminal is gone fails its writes at once. Neither hangs.
TEST(Program, EndingWhileTheTerminalStallsNeverHangs) {
  struct Case {
    const char* name;
    std::function<void(stalledRun&)> end;
  };
  std::vector<Case> cases{
      {"killed", [](stalledRun& r) { r.program->Kill(); }},
      {"terminal gone", [](stalledRun& r) { r.term.hangUp(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stalledRun r;
    r.stallAnimated(1000ms);
    c.end(r);
    ASSERT_EQ(r.done.wait_for(30s), std::future_status::ready);
  }
}

// The frames go to a pipe whose reader goes away, then, between two frames, to a new pipe in its
// place: the frame after the failed one draws the whole screen, not what changed.
TEST(Program, AFailedWriteHasTheNextFrameDrawEverything) {
  struct sigaction ignore {
  }, was{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &was);
  std::array<int, 2> first{}, second{};
  ASSERT_EQ(::pipe2(first.data(), O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(second.data(), O_CLOEXEC), 0);

  // Draws its notes; "swap" puts the second pipe in place of the first on the loop's own thread.
  struct swapper : Recorder {
    int from, to;
    std::promise<void> failing;
    bool told = false;
    swapper(int f, int t) : from(f), to(t) {}
    Cmd Update(const Msg& msg) override {
      if (auto* n = msg.as<NoteMsg>(); n && n->text == "swap") ::dup2(to, from);
      return Recorder::Update(msg);
    }
    term::View View() override {
      term::View v = Recorder::View();
      if (!told && v.content.find("lost") != std::string::npos) {
        told = true;
        failing.set_value();  // this frame is written next, into the pipe nobody reads
      }
      return v;
    }
  };
  auto keyboard = e2e::Terminal::Open(60, 10);  // raw mode needs a terminal to read
  auto model = std::make_shared<swapper>(first[1], second[1]);
  auto failing = model->failing.get_future();
  ProgramOptions o;
  o.input = keyboard->Slave();
  o.output = first[1];
  o.catchSignals = false;
  Program program(model, o);
  auto done = std::async(std::launch::async, [&program] { return program.Run(); });

  e2e::VTScreen before(60, 10), after(60, 10);
  auto readUntil = [](int fd, e2e::VTScreen& s, std::string_view text) {
    std::array<char, 4096> buf{};
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (s.Text().find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n > 0) s.Write(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
    return s.Text().find(text) != std::string::npos;
  };
  ASSERT_TRUE(readUntil(first[0], before, "size60x10"));
  ::close(first[0]);
  program.Send(NoteMsg{"lost"});
  ASSERT_EQ(failing.wait_for(10s), std::future_status::ready);
  program.Send(NoteMsg{"swap"});
  ASSERT_TRUE(readUntil(second[0], after, "swap"));
  EXPECT_EQ(after.Row(0), "notes: size60x10 lost swap");
  EXPECT_EQ(after.Row(1), "modes:");
  program.Quit();
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
  for (int fd : {first[1], second[0], second[1]}) ::close(fd);
  ::sigaction(SIGPIPE, &was, nullptr);
}

}  // namespace
}  // namespace nuvrel::term
