/*
 * These tests drive the program's entry points in the test process, with captured output and with
 * the full interface replaced by a stub. Most go through runOnce, which handles one pass over the
 * arguments and returns an exit code. The loop around it is tested with a fake pass that asks for
 * restarts. The input of "link -" comes from a pipe put into the global linkInput, and the last
 * tests check how outside text is made fit for the terminal. Hooks such as linkInput and
 * runProgram are shared by the whole process, so a test that changes one has to put it back.
 */
#include "cmd/nuvrel/run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "cmd/nuvrel/interface.hpp"
#include "cmd/nuvrel/runui.hpp"
#include "netdial/error.hpp"
#include "testutil/capture.hpp"
#include "version/version.hpp"

namespace nuvrel::cmd {
namespace {

constexpr std::string_view goodLink = "nuvrel-link:ann@localhost:8080/ABCD-EFGH-JKMN-PQ23";
// Passes that get as far as the interface stop at a stand-in that says so.
const std::string startupSeam = "interface\n";
// The stub prints one fixed line and returns 1. A test that sees this line and code knows the
// arguments were accepted and start-up was reached, without a terminal or a server.
struct StandInInterface : ::testing::Environment {
  void SetUp() override {
    runInterface = [](const uiStart&, std::FILE* err) {
      fmt::print(err, "interface\n");
      return 1;
    };
  }
};
// The call runs while globals are initialised, before the test run starts, so SetUp has replaced
// the hook by the time the first test begins. GoogleTest takes ownership of the object and deletes
// it.
const auto* const standIn = ::testing::AddGlobalTestEnvironment(new StandInInterface);
const std::string linkUsage =
    "nuvrel: usage: nuvrel link <link string>   (or: nuvrel link - to read it from the standard input)\n";
const std::string linkExtra = "nuvrel: usage: nuvrel link <link string> [-config-dir DIR] [-server URL]\n";

using testutil::Capture;

struct Pass {
  int code;
  std::string out, err;
};

// One pass with both streams captured; the texts are read only after runOnce has returned, so they
// hold all it printed.
Pass pass(std::vector<std::string> args) {
  Capture out, err;
  int code = runOnce(args, out.f, err.f);
  return {code, out.text(), err.text()};
}

// Standard input for `link -` from a pipe holding the bytes.
struct Stdin {
  int fds[2];
  explicit Stdin(std::string_view bytes) {
    EXPECT_EQ(::pipe(fds), 0);
    // The bytes are written before anyone reads, so they must fit the pipe's buffer or the write
    // would block for good. The write end is then closed so that the reader meets the end of
    // input.
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    linkInput = fds[0];
  }
  // The global goes back to the real standard input, or the next "link -" would read from a closed
  // descriptor.
  ~Stdin() {
    ::close(fds[0]);
    linkInput = STDIN_FILENO;
  }
};

TEST(CommandLine, VersionFormsPrintOnStandardOutput) {
  for (std::string v : {"version", "-version", "--version"}) {
    // The extra argument shows that the version forms look at the first argument and ignore what
    // follows.
    auto p = pass({v, "ignored"});
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "nuvrel " + version::String() + "\n");
    EXPECT_EQ(p.err, "");
  }
  auto capital = pass({"Version"});
  EXPECT_EQ(capital.out, "");
  EXPECT_EQ(capital.err, startupSeam);  // an ignored positional argument: the program starts
}

TEST(CommandLine, UsageErrorsAndTheirExitCode) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string link(goodLink);
  // The ranges are probed one step outside: 3601 and -1 for a field time of 0 to 3600. After the
  // link string, just the link flags may follow, so -screensaver there gets the same usage line as
  // a stray word. -temporary without link is refused even beside -screensaver.
  const std::vector<Case> cases = {
      {{"link"}, linkUsage},
      {{"link", link, "extra"}, linkExtra},
      {{"link", link, "-screensaver"}, linkExtra},
      {{"link", link, "-config-dir", "/d", "extra"}, linkExtra},
      {{"link", "ann@localhost/ABCD-EFGH-JKMN-PQ23"},
       "nuvrel: link: that is not a link string (it starts with nuvrel-link:). Make one on a signed-in device: l on "
       "your own profile.\n"},
      {{"link", "nuvrel-link:ann@localhost/"},
       "nuvrel: link: That link string is not complete. Copy it again from the other device.\n"},
      {{"-temporary"}, "nuvrel: -temporary is only for nuvrel link\n"},
      {{"-temporary=true", "-screensaver"}, "nuvrel: -temporary is only for nuvrel link\n"},
      {{"-screensaver", "-field-seconds", "3601"}, "nuvrel: -field-seconds must be between 0 and 3600\n"},
      {{"-screensaver", "-field-seconds=-1"}, "nuvrel: -field-seconds must be between 0 and 3600\n"},
      {{"-name", "x"}, "nuvrel: -name and -field-seconds are only for -screensaver\n"},
      {{"-field-seconds", "5"}, "nuvrel: -name and -field-seconds are only for -screensaver\n"},
      {{"-name="}, ""},  // an empty name is no name: goes on to start-up
  };
  for (const auto& c : cases) {
    auto p = pass(c.args);
    // An empty message marks a row that is accepted, recognised by the stub's line.
    if (c.err.empty()) {
      EXPECT_EQ(p.err, startupSeam) << c.args[0];
      continue;
    }
    // The exit code is 2 for each usage error, which keeps it apart from the 1 returned by the
    // stub.
    EXPECT_EQ(p.code, 2) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(p.err, c.err) << c.args[0];
    EXPECT_EQ(p.out, "");
  }
}

TEST(CommandLine, FlagFailuresPrintTheParserErrorAndTheFlagList) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-nope"}, {"-field-seconds", "ten"}, {"-server"}, {"-temporary=maybe"}}) {
    auto p = pass(args);
    EXPECT_EQ(p.code, 2) << args[0];
    // The search starts with a newline, so some text, the parser's complaint, must come before the
    // flag list. With -h there is no complaint and the list comes first.
    EXPECT_NE(p.err.find("\nUsage of nuvrel:\n  -config-dir string\n"), std::string::npos) << p.err;
  }
  auto help = pass({"-h"});
  EXPECT_EQ(help.code, 2);
  EXPECT_TRUE(help.err.starts_with("Usage of nuvrel:\n")) << help.err;
  EXPECT_NE(help.err.find("  -temporary\n    \twith link: this is a shared or public computer; keep nothing here and "
                          "let the key expire\n"),
            std::string::npos);
}

TEST(CommandLine, AcceptedFormsReachStartUp) {
  const std::string link(goodLink);
  // In the last row "--" ends the flags, so -temporary is a plain argument and does not trigger
  // the complaint that it belongs to link.
  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        {"link", link, "-temporary"},
                                        {"link", link, "--temporary=true", "-server=x"},
                                        {"-config-dir", "/d", "--server", "https://b.example", "rest", "-ignored"},
                                        {"--", "-temporary"}}) {
    auto p = pass(args);
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.err, startupSeam) << (args.empty() ? "" : args[0]);
  }
  // The screensaver runs in the terminal; a stand-in shows it was asked to run.
  auto saved = runProgram;
  int runs = 0;
  runProgram = [&](std::shared_ptr<term::Model>) -> Status {
    ++runs;
    return {};
  };
  auto saver = pass({"-screensaver", "-field-seconds", "3600", "-name", "x"});
  runProgram = saved;
  EXPECT_EQ(saver.code, 0);
  EXPECT_EQ(saver.err, "");
  EXPECT_EQ(runs, 1);
}

TEST(CommandLine, LinkReadsOneLineFromStandardInput) {
  {
    Stdin in(std::string(goodLink) + "\r\nmore lines\n");
    auto p = pass({"link", "-"});
    EXPECT_EQ(p.err, startupSeam);
    char rest[16] = {};
    // The 11 bytes are "more lines" and its newline. Finding all of them still in the pipe means
    // the reader took nothing past the first newline and did not read ahead in blocks.
    EXPECT_EQ(::read(in.fds[0], rest, sizeof rest), 11);  // nothing after the line was taken
  }
  {
    Stdin in("");
    auto p = pass({"link", "-"});
    EXPECT_EQ(p.code, 2);
    EXPECT_EQ(p.err, "nuvrel: link: no link string on the standard input\n");
  }
  {
    // There is no newline at all, so the length limit must stop the reading by itself.
    Stdin in(std::string(513, 'a'));
    auto p = pass({"link", "-"});
    EXPECT_EQ(p.code, 2);
    EXPECT_EQ(p.err, "nuvrel: link: that is too long to be a link string\n");
  }
}

TEST(ReadLinkLine, LimitsAndTrimming) {
  struct Case {
    std::string input;
    std::string want;  // the line, or "!" + the error
  };
  // The limit of 512 bytes leaves out the newline: 512 pass and 513 fail. A bare newline is an
  // empty line and succeeds, while an input that ends before any byte is an error. Blanks and a
  // carriage return at the ends are trimmed.
  const Case cases[] = {
      {std::string(512, 'a') + "\n", std::string(512, 'a')},
      {std::string(513, 'a') + "\n", "!that is too long to be a link string"},
      {"  last line without newline ", "last line without newline"},
      {"\n", ""},
      {"", "!no link string on the standard input"},
      {" x \r\ny", "x"},
  };
  for (const auto& c : cases) {
    Stdin in(c.input);
    auto got = readLinkLine(in.fds[0]);
    if (c.want.starts_with('!')) {
      ASSERT_FALSE(got) << c.input.size();
      EXPECT_EQ(got.error().text(), c.want.substr(1));
    } else {
      ASSERT_TRUE(got) << c.input.size();
      EXPECT_EQ(*got, c.want);
    }
  }
}

// The state letter of a thread of this process in /proc ("S" sleeping, "R" running).
char threadState(pid_t tid) {
  std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return '?';
  char buf[512] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  std::string_view stat(buf, n);
  // The line has the form "123 (name) S ...", and the name may itself hold blanks or brackets, so
  // the search runs from the end. The state stands two places after the last closing bracket, and
  // the length is checked before it is read.
  auto close = stat.rfind(')');
  return close != std::string_view::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

TEST(ReadLinkLine, SleepsWhileANonBlockingInputIsEmpty) {
  int fds[2];
  // On a non-blocking pipe a read of an empty input returns at once with an error, so the reader
  // must wait by other means and must not take that error for the end of input.
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  std::atomic<pid_t> tid{0};
  std::promise<Result<std::string>> line;
  auto got = line.get_future();
  std::thread reader([&] {
    // The thread publishes its own id for the lookup in /proc; until then the value is 0 and the
    // loop below does not look.
    tid = ::gettid();
    line.set_value(readLinkLine(fds[0]));
  });
  // A waiting reader sleeps in the kernel; a busy one would only ever be seen running.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool slept = false;
  while (!slept && std::chrono::steady_clock::now() < deadline) {
    slept = tid != 0 && threadState(tid) == 'S';
    if (!slept) std::this_thread::yield();
  }
  // The line is sent whether or not a sleep was seen. Without it the reader would never finish and
  // join would hang, which is also why the check of slept waits until after the join.
  ASSERT_EQ(::write(fds[1], "x\n", 2), 2);
  reader.join();
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_TRUE(slept);
  auto text = got.get();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "x");
}

TEST(RestartLoop, TheProcessSurvivesAPipeWhoseReaderHasGone) {
  Capture out, err;
  EXPECT_EQ(run({"version"}, out.f, err.f), 0);
  struct sigaction now {};
  // With no new action given, sigaction only reports the current one. run has set SIGPIPE to be
  // ignored, so writing to a closed pipe gives an error instead of ending the process, and the
  // setting remains after run returns.
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

TEST(RestartLoop, AgainKeepsTheArgumentsAndSignOutDropsLinkAndTemporary) {
  std::vector<std::vector<std::string>> seen;
  // One result per pass: the first asks for a restart with the same arguments, the next two report
  // a sign-out, and 0 ends the loop. That makes four calls.
  std::vector<int> results = {passAgain, passAfterSignOut, passAfterSignOut, 0};
  auto fake = [&](const std::vector<std::string>& args) {
    seen.push_back(args);
    int r = results.front();
    results.erase(results.begin());
    return r;
  };
  // After a sign-out "link" goes together with its operand "L", and so does each spelling of
  // -temporary, with one dash or two and with either value. "-temporaryx" stays, so the match is
  // on the whole flag name and not on its beginning.
  const std::vector<std::string> first = {"link",
                                          "L",
                                          "-temporary",
                                          "-config-dir",
                                          "/d",
                                          "--temporary",
                                          "-temporary=true",
                                          "-temporary=false",
                                          "--temporary=true",
                                          "-temporaryx"};
  EXPECT_EQ(runLoop(first, fake), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], first);
  EXPECT_EQ(seen[1], first);
  const std::vector<std::string> after = {"-config-dir", "/d", "-temporaryx"};
  EXPECT_EQ(seen[2], after);
  EXPECT_EQ(seen[3], after);  // nothing more to drop
}

TEST(PlainLine, DropsControlsAndEscapes) {
  // The bytes C2 9B are U+009B, a single character that some terminals treat like ESC followed by
  // a bracket, so it has to go as well. Ordinary letters such as "red" survive.
  const std::string shown = plainLine("bad\x1b[31mred\x07\nnext\xc2\x9b");
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.find('\x07'), std::string::npos);
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(shown.find("red"), std::string::npos);
}

// Each outside text is cut on its own and says so; an error's text keeps the outside texts it names.
TEST(PlainLine, ACutTextSaysSoAndAnErrorKeepsWhatItNames) {
  EXPECT_EQ(plainLine(std::string(200, 'p')), std::string(200, 'p'));
  // The cut keeps 200 characters and adds the ellipsis after them; a text of exactly 200 is left
  // whole and unmarked.
  EXPECT_EQ(plainLine(std::string(300, 'p')), std::string(200, 'p') + "\u2026");

  std::string host;
  // Three labels of 63 letters, one of 61 and three dots make 253 characters, the longest a DNS
  // name can be, and more than the 200 that plainLine keeps.
  for (int i = 0; i < 4; ++i) host += (i ? "." : "") + std::string(i < 3 ? 63 : 61, 'a' + i);
  ASSERT_EQ(host.size(), 253u);
  const Error lookup = errors::Make<netdial::Error>(netdial::Stage::Lookup, host, "no such host", errors::New("x"));
  // The host appears in full, so an error's text is not held to the 200 characters of a single
  // outside text. Its own bound is errorLineMax, shown by the next check.
  EXPECT_EQ(plainError(lookup), "could not look up " + host + " (no such host)");
  EXPECT_EQ(plainError(errors::New(std::string(5000, 'e'))), std::string(errorLineMax, 'e') + "\u2026");
}

}  // namespace
}  // namespace nuvrel::cmd
