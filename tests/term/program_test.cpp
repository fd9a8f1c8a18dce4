// Program in this process, drawing into a pseudo-terminal read by libvterm.
#include "term/program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <latch>
#include <stdexcept>

#include <fmt/format.h>

#include "e2e/terminal.hpp"
#include "term/key.hpp"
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

  void start() {
    ProgramOptions o;
    o.input = o.output = term->Slave();
    o.catchSignals = false;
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
  ASSERT_TRUE(r.term->WaitForText("s1 s2 s3"));
  ASSERT_TRUE(r.term->WaitForText("init"));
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

size_t threadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator{}));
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

TEST(Program, AnExceptionEndsTheRunAsAPanicAndRestores) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> fail;
  };
  std::vector<Case> cases{
      {"in update", [](Harness& r) { r.program->Send(ThrowMsg{}); }},
      {"in a command",
       [](Harness& r) { r.program->Send(BatchMsg{{[]() -> Msg { throw std::runtime_error("command failed"); }}}); }},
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
  EXPECT_EQ(r.term->Raw().find("\x1b[?2027h"), std::string::npos);

  r.term->Send("\x1b[?2027;2$y");  // a terminal that has the mode, off
  ASSERT_TRUE(r.term->WaitForText("mode2027=2"));
  EXPECT_EQ(CurrentWidthMode(), WidthMode::Grapheme);
  EXPECT_TRUE(r.term->WaitFor([](const e2e::VTScreen& s) { return s.ModeOn(2027); }));
  r.program->Quit();
  EXPECT_TRUE(r.wait());
  EXPECT_TRUE(r.term->WaitFor([](const e2e::VTScreen& s) { return !s.ModeOn(2027) && s.ModeOn(7); }));
}

}  // namespace
}  // namespace nuvrel::term
