// Program runs a model in the terminal: raw mode, the view's modes, the input decoder, commands
// on workers, timers, and a renderer fed at most about 60 frames a second (a frame that answers a
// key, a paste, a resize or a mouse press is drawn at once). Every way out (the
// model quits, an exception, SIGTERM, SIGHUP, SIGINT, the terminal going away) gives the
// terminal back as it was; SIGTSTP and SIGCONT suspend and resume cleanly; SIGWINCH becomes a
// WindowSizeMsg. At start it asks the terminal about synchronized output and grapheme clusters
// (ModeReportMsg) and sets the process-wide width mode from the answer; its first frame asks how
// the terminal draws the clusters terminals disagree on (CursorPositionMsg, kept by the renderer). A frame is written whole
// however long the terminal takes to drain it (a message that ends the run stops the wait, and the
// way out waits a few seconds more); a write that fails has the next frame draw everything. The last
// frame's `until`, when it names a moment, comes back to the model then as a DueMsg.
#pragma once

#include <memory>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "term/view.hpp"

namespace nuvrel::term {

// A model in the model-update-view style. Only the program's loop thread calls it.
class Model {
 public:
  virtual ~Model() = default;
  virtual Cmd Init() = 0;
  virtual Cmd Update(const Msg& msg) = 0;
  virtual term::View View() = 0;
  // Whether the last Update brought what the screen waited on: its frame is then drawn at once, as
  // after input, not at the frame cap's next slot.
  virtual bool Awaited() { return false; }
};

// How a run ended, when not by Quit.
extern const Error ErrInterrupted;    // "program was interrupted" (SIGINT)
extern const Error ErrProgramKilled;  // "program was killed" (SIGTERM, SIGHUP, the terminal gone)
extern const Error ErrProgramPanic;   // "program experienced a panic" (an exception in the model
                                      // or a command; the run's error wraps it with the reason)

struct ProgramOptions {
  int input = -1;   // the terminal to read; -1: standard input when it is one, else /dev/tty
  int output = -1;  // the terminal to draw on; -1: standard output when it is one, else /dev/tty
  bool catchSignals = true;
  int fps = 60;
};

class Program {
 public:
  explicit Program(std::shared_ptr<Model> model, ProgramOptions options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs until the model quits or the run fails; blocks the calling thread, which becomes the
  // interface thread.
  Status Run();

  // Thread-safe: delivers a message to the model, or ends the run.
  void Send(Msg msg);
  void Quit();
  void Kill();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nuvrel::term
