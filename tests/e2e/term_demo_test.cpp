// The terminal framework end to end: the demo model in a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>
#include <tuple>

#include "e2e/terminal.hpp"

namespace nuvrel::e2e {
namespace {

// ASSERT_NE cannot be used in a function that returns a value, so a failed spawn is recorded here
// with its reason and null is returned.
std::unique_ptr<Terminal> startDemo(int cols = 80, int rows = 24) {
  TerminalOptions opts;
  opts.cols = cols;
  opts.rows = rows;
  std::string err;
  auto t = Terminal::Spawn(TERM_DEMO_PATH, opts, &err);
  EXPECT_NE(t, nullptr) << err;
  return t;
}

// What a terminal looks like once a program has given it back.
bool restored(const VTScreen& s) {
  return !s.AltScreen() && s.CursorVisible() && s.MouseMode() == 0 && !s.ModeOn(2004) && !s.ModeOn(1004) &&
         !s.ModeOn(2026);
}

TEST(TermDemo, ShowsFrameAndReactsToKeyClickPasteAndFocus) {
  auto t = startDemo();
  // The first frame shows that the demo is running and has drawn, so the checks and input below do
  // not race its start.
  ASSERT_TRUE(t->WaitForText("demo 80x24"));
  EXPECT_TRUE(t->With([](const VTScreen& s) { return s.AltScreen() && !s.CursorVisible(); }));

  t->Send("a");
  ASSERT_TRUE(t->WaitForText("key: a text=a"));
  // Byte 3 has to arrive as a key. If the terminal still turned it into a signal, the demo would
  // get SIGINT and no key line would appear.
  t->Send("\x03");
  ASSERT_TRUE(t->WaitForText("key: ctrl+c text="));
  t->Send("\x1b[1;5A");
  ASSERT_TRUE(t->WaitForText("key: ctrl+up text="));

  // Mouse events become bytes only after the program has asked for mouse reports, so a click sent
  // earlier would be lost.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; }));
  t->Click(5, 3);
  ASSERT_TRUE(t->WaitForText("mouse: release 5,3 b1 m0 clicks=1"));

  // The escape and the newline must come through as pasted text, which the demo prints as \e and
  // \n, and not as key presses.
  t->Paste("one\x1btwo\nthree");
  ASSERT_TRUE(t->WaitForText("paste: one\\etwo\\nthree"));

  t->Focus(false);
  ASSERT_TRUE(t->WaitForText("focus: out"));
  t->Focus(true);
  ASSERT_TRUE(t->WaitForText("focus: in"));

  t->Send("t");
  ASSERT_TRUE(t->WaitForText("tick: fired"));

  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
  // Waits for the end of output as well as the exit, so the sequences that restore the terminal
  // have been parsed before the check.
  ASSERT_TRUE(t->WaitForEnd());
  EXPECT_TRUE(t->With(restored));
}

TEST(TermDemo, KeysByNameAndAPressDragRelease) {
  auto t = startDemo();
  ASSERT_TRUE(t->WaitForText("demo 80x24"));
  // Each name is encoded by the screen and decoded by the demo, so it must survive the round trip.
  // The space after the name in the expected text stops a longer name from matching. Note ctrl+i,
  // which must stay distinct from tab although both are classically byte 9.
  for (std::string name : {"ctrl+d", "shift+tab", "pgdown", "enter", "f5", "ctrl+up", "alt+enter", "G", "ctrl+i"}) {
    t->Key(name);
    EXPECT_TRUE(t->WaitForText("key: " + name + " ")) << name;
  }
  // The exception releases the lock held in Key as it unwinds, so the same terminal serves the
  // mouse steps below.
  EXPECT_THROW(t->Key("ctrl+nothing"), std::invalid_argument);

  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; }));
  t->Press(4, 3);
  ASSERT_TRUE(t->WaitForText("mouse: click 4,3 b1"));
  // Button 1 is still down from Press, which is why the motion is reported with b1.
  t->Drag(9, 5);
  ASSERT_TRUE(t->WaitForText("mouse: motion 9,5 b1"));
  t->Release(10, 5);
  ASSERT_TRUE(t->WaitForText("mouse: release 10,5"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST(TermDemo, CellsCarryTheirStyleAndLinksAreThoseOnTheScreenNow) {
  auto t = startDemo();
  ASSERT_TRUE(t->WaitForText("styles: BFIURN"));
  auto [x, y] = t->With([](const VTScreen& s) { return s.Find("BFIURN"); });
  ASSERT_GE(x, 0);
  using term::Color;
  struct Want {
    Color fg, bg;
    bool bold, faint, italic, underline, reverse;
  };
  // One entry for each letter of BFIURN, in order: i = 2 compares the cell at x + 2, the I, with
  // italic on background 200. The final N must carry no style at all, which shows that the earlier
  // ones were switched off.
  std::vector<Want> want{
      {Color::Basic(1), {}, true, false, false, false, false},
      {{}, {}, false, true, false, false, false},
      {{}, Color::Indexed(200), false, false, true, false, false},
      {{}, {}, false, false, false, true, false},
      {{}, {}, false, false, false, false, true},
      {{}, {}, false, false, false, false, false},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    VTScreen::Cell c = t->At(x + static_cast<int>(i), y);
    const Want& w = want[i];
    EXPECT_EQ(std::tie(c.fg, c.bg, c.bold, c.faint, c.italic, c.underline, c.reverse),
              std::tie(w.fg, w.bg, w.bold, w.faint, w.italic, w.underline, w.reverse))
        << c.text;
  }

  auto [lx, ly] = t->With([](const VTScreen& s) { return s.Find("example"); });
  EXPECT_EQ(t->At(lx, ly).link, "https://example.com/a");
  t->Send("l");  // the row is drawn again without its link
  // The text stays in the same cells, so only the list of links can tell that the redraw has
  // happened.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Hyperlinks().empty(); }));
  EXPECT_EQ(t->At(lx, ly).link, "");
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST(TermDemo, FramesAreCoalescedAndCarryHyperlinks) {
  auto t = startDemo();
  ASSERT_TRUE(t->WaitForText("keys: 0"));
  EXPECT_EQ(t->With([](const VTScreen& s) { return s.Hyperlinks(); }),
            (std::vector<VTScreen::Hyperlink>{{"id=demo", "https://example.com/a", "example"}}));
  // A baseline, so that frames drawn during the start are not counted. Fewer than 30 new frames
  // for 300 keys means more than ten keys to a frame on average.
  int before = t->With([](const VTScreen& s) { return s.Frames(); });
  t->Send(std::string(300, 'j'));
  ASSERT_TRUE(t->WaitForText("keys: 300"));
  // 300 keys that arrive together are drawn in a few frames, not one frame each.
  EXPECT_LT(t->With([](const VTScreen& s) { return s.Frames(); }) - before, 30);
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST(TermDemo, ResizeDeliversWindowSize) {
  auto t = startDemo();
  // The start itself delivers one size. Waiting for it first means that sizes=2 can only come from
  // the resize.
  ASSERT_TRUE(t->WaitForText("demo 80x24 sizes=1"));
  t->Resize(100, 30);
  ASSERT_TRUE(t->WaitForText("demo 100x30 sizes=2"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST(TermDemo, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::function<void(Terminal&)> end;
    int exit;
  };
  // Exit code 1 shows that the signal was handled: a program killed by SIGTERM would make WaitExit
  // give 128 + 15 = 143, and the terminal would not have been restored.
  std::vector<Case> cases{
      {"exception in update", [](Terminal& t) { t.Send("x"); }, 1},
      {"SIGTERM", [](Terminal& t) { ::kill(t.Pid(), SIGTERM); }, 1},
      {"SIGHUP", [](Terminal& t) { ::kill(t.Pid(), SIGHUP); }, 1},
      {"SIGINT", [](Terminal& t) { ::kill(t.Pid(), SIGINT); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = startDemo();
    ASSERT_TRUE(t->WaitForText("demo 80x24"));
    c.end(*t);
    ASSERT_EQ(t->WaitExit(), c.exit);
    ASSERT_TRUE(t->WaitForEnd());
    EXPECT_TRUE(t->With(restored));
  }
}

// What a program writes just before it exits may still be on its way through the pseudo-terminal
// when it is reaped: WaitExit returns once the screen shows it.
TEST(Terminal, AnExitedProgramsLastWordsAreOnTheScreen) {
  TerminalOptions opts;
  // The numbers alone come to about 14 kB, more than one read of 8192 bytes, so the last words are
  // still queued behind other output.
  opts.args = {"-c", "seq 1 3000; printf 'the end'"};
  for (int run = 0; run < 3; ++run) {
    auto t = Terminal::Spawn("/bin/sh", opts);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->WaitExit(kWait), 0);
    EXPECT_NE(t->Text().find("the end"), std::string::npos) << t->Text();
  }
}

TEST(TermDemo, SuspendAndResume) {
  auto t = startDemo();
  ASSERT_TRUE(t->WaitForText("resumes: 0"));
  ::kill(t->Pid(), SIGTSTP);
  int status = 0;
  // WUNTRACED makes the wait return when the child stops; without it the call would block until an
  // exit. A stopped child is not reaped, so WaitExit can still collect it at the end.
  ASSERT_EQ(::waitpid(t->Pid(), &status, WUNTRACED), t->Pid());
  ASSERT_TRUE(WIFSTOPPED(status));
  // A wait and not a single look, because the reader may still be parsing what the demo wrote
  // before it stopped.
  ASSERT_TRUE(t->WaitFor(restored));
  ::kill(t->Pid(), SIGCONT);
  ASSERT_TRUE(t->WaitForText("resumes: 1"));
  EXPECT_TRUE(t->With([](const VTScreen& s) { return s.AltScreen() && !s.CursorVisible(); }));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

}  // namespace
}  // namespace nuvrel::e2e
