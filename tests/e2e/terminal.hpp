// A pseudo-terminal for end-to-end tests: runs a program in it (or hands its far end to a
// program run in this process), feeds everything drawn into a VTScreen, types raw bytes, clicks,
// pastes and focus changes, resizes, and waits for text with a deadline. Never sleeps to wait.
// Every wait and read sees whole frames only (VTScreen holds a frame until its end).
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/vtscreen.hpp"

namespace nuvrel::e2e {

using namespace std::chrono_literals;

// How long a test waits for what the program shows or asks on a loaded machine.
constexpr auto kWait = 15s;

// The colours a terminal reports when asked (OSC 10, 11 and 4), as X colour specs ("rgb:ff/00/00");
// an empty one is not answered. libvterm answers none of these itself.
struct ColourAnswers {
  std::string fg, bg;
  std::array<std::string, 16> palette{};
};

struct TerminalOptions {
  int cols = 80;
  int rows = 24;
  std::vector<std::string> args;           // after the program's path
  std::map<std::string, std::string> env;  // over TERM=xterm-256color, PATH, HOME, TMPDIR, the sanitizer settings
  std::string configDir;                   // when set: passed as -config-dir and made HOME
  std::optional<ColourAnswers> colours;    // when set: the program's colour queries are answered
};

// The program's arguments with -config-dir placed where its command line reads flags: after a
// leading "update" or "version", after "link" and its link string, else first. "link" alone
// gets none.
std::vector<std::string> WithConfigDir(const std::vector<std::string>& args, const std::string& dir);

class Terminal {
 public:
  // Starts the program in a new pseudo-terminal; nullptr with a message on failure.
  static std::unique_ptr<Terminal> Spawn(const std::string& path, const TerminalOptions& opts,
                                         std::string* err = nullptr);
  // A pseudo-terminal whose far end (Slave()) a program in this process uses.
  static std::unique_ptr<Terminal> Open(int cols, int rows);
  ~Terminal();

  int Slave() const { return slave_; }
  pid_t Pid() const { return pid_; }

  void Send(std::string_view bytes);
  // Typing through libvterm's encoders: nothing is sent while the program has not asked for
  // the mode (mouse reporting, bracketed paste, focus reports) — as in a real terminal.
  // Key takes a keystroke name ("ctrl+d", "shift+tab", "enter", "pgdown"; see VTScreen::Key).
  void Key(std::string_view keystroke);
  void Click(int x, int y, int button = 1, int mod = 0);  // press and release
  // A drag: Press, any number of Drag moves with the button held, Release.
  void Press(int x, int y, int button = 1, int mod = 0);
  void Drag(int x, int y, int mod = 0);
  void Release(int x, int y, int button = 1, int mod = 0);
  void MoveMouse(int x, int y, int mod = 0);
  void Wheel(int x, int y, bool up, int mod = 0);
  void Paste(std::string_view text);
  void Focus(bool in);
  void Resize(int cols, int rows);

  // One cell as drawn now (see VTScreen::Cell).
  VTScreen::Cell At(int x, int y);
  // Runs f on the screen under the lock.
  template <class F>
  auto With(F&& f) {
    std::lock_guard lk(mu_);
    return f(static_cast<const VTScreen&>(*screen_));
  }
  std::string Text();
  std::string Raw();

  // Waits until pred(screen) holds; false at the deadline (the screen then goes to the log).
  bool WaitFor(const std::function<bool(const VTScreen&)>& pred, std::chrono::milliseconds timeout = kWait);
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Waits until the text is off the screen.
  bool WaitForGone(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Waits until the text shows and ready holds, then clicks the text's first cell moved right by dx,
  // in one step: no frame comes between the look and the click. False at the deadline. The screen
  // must have settled first (board_member.hpp's Settle): a frame the program has yet to draw can
  // still move what the click finds.
  bool ClickText(std::string_view text, int dx = 0, const std::function<bool(const VTScreen&)>& ready = {},
                 std::chrono::milliseconds timeout = kWait);
  // Waits until the program has written its output to the end and the end of its input.
  bool WaitForEnd(std::chrono::milliseconds timeout = kWait);
  // Waits for the spawned program to exit, and for the screen to show all it wrote: its exit
  // code, or 128+signal; nullopt at the deadline.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kWait);

 private:
  Terminal(int cols, int rows);
  void startReader();
  void readLoop();
  void flushOutput();  // the screen's encoded input to the program (call with mu_ held)
  void click(int x, int y, int button, int mod);  // press and release (call with mu_ held)
  void settle();       // reads what the exited program left, an unfinished frame drawn too
  // Answers the colour queries in what the program wrote (call with mu_ held).
  void answerColours(std::string_view written);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exit_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::unique_ptr<VTScreen> screen_;
  std::optional<ColourAnswers> colours_;
  std::string oscPending_;  // the written bytes from an unfinished OSC sequence on
  bool eof_ = false;
  int idlePolls_ = 0;  // polls that found nothing to read
  bool settling_ = false;
  std::thread reader_;
};

// Waits for `want`; a screen with `passing` on the way (the splash, a card) is passed with one press
// of `key`. False when `want` never shows.
bool Reach(Terminal& t, std::string_view want, std::string_view passing, std::string_view key,
           std::chrono::milliseconds timeout = 20s);

// The first row that starts with the cursor marker "> " (a tree's or a form's), whole; "" when none does.
std::string MarkedRow(const VTScreen& s);

// Moves a form's focus with tab until the field's label carries the focus marker ("> " before it at
// the start of its row), each tab seen to move the marker before the next: a tab pressed before
// the last one is drawn would skip past the field. False when the field never takes the focus.
bool TabToField(Terminal& t, std::string_view label, int most = 16);

}  // namespace nuvrel::e2e
