// The interface runner's results, with a stand-in for the terminal.
#include "cmd/nuvrel/runui.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "platform/model.hpp"
#include "platform/process.hpp"

namespace nuvrel::cmd {
namespace {

// A model with neither a shutdown nor a sign-out report, for the cases where the runner has to
// manage without them. Its methods can be empty because run() replaces the program loop.
class Plain : public term::Model {
 public:
  term::Cmd Init() override { return {}; }
  term::Cmd Update(const term::Msg&) override { return {}; }
  term::View View() override { return {}; }
};

// Adds both optional interfaces. The test sets the values it reports beforehand, and shutdowns
// counts the calls from the runner.
class Root : public Plain, public platform::Shutdowner, public platform::SignOutReporter {
 public:
  bool signedOut = false, hereOnly = false;
  std::string signOutErr;
  int shutdowns = 0;
  void Shutdown() override { ++shutdowns; }
  std::pair<bool, bool> SignedOut() override { return {signedOut, hereOnly}; }
  std::string SignOutError() override { return signOutErr; }
};

struct RunOutcome {
  int code;
  std::string err;
  // How many of the two callbacks given to runUI were called: 2 when both ran, 0 when neither did.
  int after;
};

// Replaces the program loop with one that returns the given result at once, so what runUI makes of
// that result can be checked without a terminal.
RunOutcome run(std::shared_ptr<term::Model> model, Status result) {
  auto saved = runProgram;
  runProgram = [result](std::shared_ptr<term::Model>) { return result; };
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* err = open_memstream(&buf, &len);
  int after = 0;
  int code = runUI(std::move(model), err, {[&] { ++after; }, [&] { ++after; }});
  // open_memstream settles buf and len when the stream is flushed or closed, so the text is read
  // after this line. The buffer then belongs to the caller, hence the free.
  std::fclose(err);
  std::string text(buf, len);
  std::free(buf);
  runProgram = saved;
  return {code, text, after};
}

// Wrapping keeps the panic recognisable as ErrProgramPanic. The blank and newline at the end must
// be trimmed from the printed line.
Error panicErr() { return errors::Wrap(term::ErrProgramPanic, "program experienced a panic: boom \n"); }

TEST(RunUI, ResultTable) {
  const std::string hereOnlyLine =
      "nuvrel: signed out here only. The key still works on the server until you remove it from Devices on "
      "another device.\n";
  struct Case {
    const char* name;
    bool root;
    bool signedOut, hereOnly;
    std::string signOutErr;
    Status result;
    RunOutcome want;
  };
  // A quit or an interrupt without a sign-out gives 0 and runs both callbacks. A sign-out gives -1
  // and runs neither, even when the run was interrupted. Other errors give 1 and run neither, and
  // they win over a sign-out, as "signed out but the run failed" shows. Terminal sequences in
  // error text are removed whole: the board's "no" survives between a title change and a screen
  // clear.
  std::vector<Case> cases{
      {"plain quit", false, false, false, "", {}, {0, "", 2}},
      {"plain interrupted", false, false, false, "", errors::Fail(term::ErrInterrupted), {0, "", 2}},
      {"root quit, not signed out", true, false, false, "", {}, {0, "", 2}},
      {"signed out", true, true, false, "", {}, {-1, "", 0}},
      {"signed out after interrupt", true, true, false, "", errors::Fail(term::ErrInterrupted), {-1, "", 0}},
      {"signed out here only, wipe failed",
       true,
       true,
       true,
       "Could not delete\x1b[31m everything",
       {},
       {-1, "nuvrel: Could not delete everything\n" + hereOnlyLine, 0}},
      {"signed out but the run failed",
       true,
       true,
       false,
       "",
       errors::Fail(term::ErrProgramKilled),
       {1, "nuvrel: program was killed\n", 0}},
      {"panic",
       false,
       false,
       false,
       "",
       errors::Fail(panicErr()),
       {1, "nuvrel: internal error; the terminal was restored: program experienced a panic: boom\n", 0}},
      {"other error",
       true,
       false,
       false,
       "",
       errors::Fail("  term: no terminal to run in\n"),
       {1, "nuvrel: term: no terminal to run in\n", 0}},
      {"error text from outside",
       false,
       false,
       false,
       "",
       errors::Fail("board says \x1b]0;owned\x07no\x1b[2J"),
       {1, "nuvrel: board says no\n", 0}},
      {"panic text from outside",
       false,
       false,
       false,
       "",
       errors::Fail(errors::Wrap(term::ErrProgramPanic, "program experienced a panic: \x1b[31mred")),
       {1, "nuvrel: internal error; the terminal was restored: program experienced a panic: red\n", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<term::Model> model;
    auto root = std::make_shared<Root>();
    root->signedOut = c.signedOut;
    root->hereOnly = c.hereOnly;
    root->signOutErr = c.signOutErr;
    if (c.root) {
      model = root;
    } else {
      model = std::make_shared<Plain>();
    }
    RunOutcome got = run(model, c.result);
    EXPECT_EQ(got.code, c.want.code);
    EXPECT_EQ(got.err, c.want.err);
    EXPECT_EQ(got.after, c.want.after);
    if (c.root) {
      // Shutdown is called exactly once, whether the run ended in a quit, an interrupt or an
      // error.
      EXPECT_EQ(root->shutdowns, 1);
    }
  }
}

TEST(RunUI, APanicInsideTheRunnerIsReported) {
  class Throwing : public Plain, public platform::Shutdowner {
   public:
    void Shutdown() override { throw std::runtime_error("shutdown broke"); }
  };
  // The run itself succeeds here; the exception comes from Shutdown. The runner catches it,
  // reports its text with code 1 and skips the callbacks.
  RunOutcome got = run(std::make_shared<Throwing>(), {});
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.err, "nuvrel: internal error: shutdown broke\n");
  EXPECT_EQ(got.after, 0);

  class ThrowingOutside : public Plain, public platform::Shutdowner {
   public:
    // Exception text is cleaned like other error text, so the sequence that would conceal the word
    // is dropped.
    void Shutdown() override { throw std::runtime_error("read \x1b[8mhidden"); }
  };
  EXPECT_EQ(run(std::make_shared<ThrowingOutside>(), {}).err, "nuvrel: internal error: read hidden\n");
}

TEST(Callbacks, GlobalPrivacyControlIsOffInATerminal) { EXPECT_FALSE(GlobalPrivacyControl()); }

// Without an opener the failure is the one fixed value, so callers recognise it by identity.
TEST(OpenURL, NoOpenerIsTheFixedError) {
  const auto look = platform::LookPath;
  // Makes each search for a program come up empty, so the result does not depend on what this
  // machine has installed.
  platform::LookPath = [](std::string_view) { return std::optional<std::string>(); };
  Status first = openURL("https://example.com/a");
  Status second = openURL("https://example.com/b");
  // Put back before the assertions, because a failing ASSERT leaves the test at once and would
  // keep the replacement in place for later tests.
  platform::LookPath = look;
  ASSERT_FALSE(first);
  ASSERT_FALSE(second);
  EXPECT_TRUE(errors::is(first.error(), ErrCannotOpenLinks));
  EXPECT_TRUE(errors::is(second.error(), ErrCannotOpenLinks));
  // The text does not mention the address, so two different links give the same error.
  EXPECT_EQ(first.error().text(), "this program cannot open links here");
}

}  // namespace
}  // namespace nuvrel::cmd
