/*
 * Runs one full-screen model and turns the way it ended into a pass result. runUI is the outer
 * layer, which catches exceptions; inside it runUIGuarded runs the program, shuts the model down,
 * waits for its commands, and then looks for a sign-out, a failure and a normal ending, in that
 * order. The run itself goes through the replaceable runProgram, while opening links and copying
 * text go straight to the current platform.
 */
#include "cmd/nuvrel/runui.hpp"

#include <fmt/format.h>

#include <exception>

#include "cmd/nuvrel/run.hpp"
#include "platform/model.hpp"
#include "platform/platform.hpp"
#include "term/pool.hpp"

namespace nuvrel::cmd {

namespace {

int runUIGuarded(const std::shared_ptr<term::Model>& model, std::FILE* err,
                 const std::vector<std::function<void()>>& after) {
  Status run = runProgram(model);
  // A model need not be a Shutdowner: the cast then gives null and the step is skipped.
  if (auto* s = dynamic_cast<platform::Shutdowner*>(model.get())) s->Shutdown();
  // Shutdown cancelled what the commands wait on; let them finish before the process ends.
  term::WaitForCommands(std::chrono::seconds(2));

  bool interrupted = !run && errors::is(run.error(), term::ErrInterrupted);
  // An interrupt counts as an ordinary ending, so a sign-out made before it is still honoured.
  // After any other failure the model is not asked, and the error is reported below.
  if (auto* so = dynamic_cast<platform::SignOutReporter*>(model.get()); so && (run || interrupted)) {
    auto [signedOut, hereOnly] = so->SignedOut();
    if (signedOut) {
      if (std::string e = so->SignOutError(); !e.empty()) fmt::print(err, "nuvrel: {}\n", plainLine(e, errorLineMax));
      if (hereOnly) {
        fmt::print(err,
                   "nuvrel: signed out here only. The key still works on the server until you remove it from "
                   "Devices on another device.\n");
      }
      // The same value as passAfterSignOut: runLoop drops link and -temporary and starts another
      // pass.
      return -1;
    }
  }
  if (!run && !interrupted) {
    // An error can carry a board's or the system's words: they reach the terminal made plain.
    std::string text = plainError(run.error());
    if (errors::is(run.error(), term::ErrProgramPanic)) {
      fmt::print(err, "nuvrel: internal error; the terminal was restored: {}\n", text);
    } else {
      fmt::print(err, "nuvrel: {}\n", text);
    }
    return 1;
  }
  for (const auto& step : after) {
    // An empty function is skipped, since calling one would throw.
    if (step) step();
  }
  return 0;
}

}  // namespace

std::function<Status(std::shared_ptr<term::Model>)> runProgram = defaultRunProgram;

Status defaultRunProgram(std::shared_ptr<term::Model> model) {
  platform::Platform& p = platform::Current();
  term::Program program(p.WrapModel(std::move(model)), p.ProgramOptions());
  std::function<void()> detach = p.Attach(program);
  Status st = program.Run();
  if (detach) detach();
  return st;
}

int runUI(std::shared_ptr<term::Model> model, std::FILE* err, const std::vector<std::function<void()>>& after) {
  // The after-steps run inside this try as well, so an exception from one of them also becomes a
  // reported 1.
  try {
    return runUIGuarded(model, err, after);
  } catch (const std::exception& e) {
    fmt::print(err, "nuvrel: internal error: {}\n", plainLine(e.what(), errorLineMax));
  } catch (...) {
    fmt::print(err, "nuvrel: internal error: unknown exception\n");
  }
  return 1;
}

const errors::Error ErrCannotOpenLinks = errors::New("this program cannot open links here");

Status openURL(std::string_view link) {
  Status st = platform::Current().OpenURL(link);
  // The platform's own error is exchanged for the one value callers compare with; other failures
  // pass through unchanged.
  if (!st && errors::is(st.error(), platform::ErrNotSupported)) return errors::Fail(ErrCannotOpenLinks);
  return st;
}

Status copyText(std::string_view text) { return platform::Current().CopyText(text); }

bool GlobalPrivacyControl() { return false; }

}  // namespace nuvrel::cmd
