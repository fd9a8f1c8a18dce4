// The nuvrel-testboard program: prints its address, serves, and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/fetch.hpp"
#include "board/signin.hpp"

// Runs the real program as a child process and judges it by its output, its answers and its exit
// status. Program spawns it with standard output on a pipe; the address read from there is where
// the test sends its requests, and Stop ends the child with SIGTERM. The child inherits this
// process's environment through environ.
extern char** environ;

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;

// pid is -1 whenever there is no child left to reap. Whoever waits for the child must set it back,
// or the destructor would signal a number that may by then belong to another process.
struct Program {
  pid_t pid = -1;
  int out = -1;

  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }

  // Starts the program with the arguments; returns false when it cannot.
  bool Start(std::vector<std::string> args) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the program; the copy that dup2 makes as
    // descriptor 1 does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    args.insert(args.begin(), TESTBOARD_PROGRAM);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken after the insert above, which
    // may move those strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, TESTBOARD_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the write end left open here, a child that exits early would not give end of file, and
    // FirstLine would sit out its wait.
    close(fds[1]);
    out = fds[0];
    return rc == 0;
  }

  // The first line of standard output, waiting up to ten seconds for it.
  std::string FirstLine() {
    std::string line;
    char c;
    pollfd p{out, POLLIN, 0};
    while (poll(&p, 1, 10000) == 1 && read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  int Stop() {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // Death by a signal gives -1, so it cannot pass for a clean exit with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(BoardProgram, ServesHttpsWithAnAccountAndStopsOnSigterm) {
  const TestKey key = TestKey::Random();
  const auto dir = std::filesystem::temp_directory_path() / ("testboard-" + RandomHex(6));
  std::filesystem::create_directories(dir);
  const auto ca = dir / "ca.pem";
  Program p;
  ASSERT_TRUE(p.Start({"--tls", "--ca-out", ca.string(), "--account", "ana=" + key.PublicBase64(), "--auth", "v2"}));
  const std::string url = p.FirstLine();
  ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;

  // Read after the address line has arrived, because the program writes this file itself and it
  // may not exist earlier.
  std::ifstream in(ca);
  FetchOptions o;
  o.caPem.assign(std::istreambuf_iterator<char>(in), {});
  Fetched f = Fetch(url + "/v1/board", o);
  ASSERT_EQ(f.code, CURLE_OK) << f.error;
  EXPECT_EQ(json::parse(f.body)["auth"]["versions"], json({"v2"}));
  o.method = "POST";
  o.body = R"({"handle":"ana"})";
  EXPECT_EQ(Fetch(url + "/v1/auth/challenge", o).status, 200);

  EXPECT_EQ(p.Stop(), 0);
  std::filesystem::remove_all(dir);
}

TEST(BoardProgram, RefusesBadArguments) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--port", "http"}, {"--host", "0.0.0.0"}, {"--bogus"}, {"--ca-out", "x.pem"}, {"--account", "nokey"},
           {"--live-posts", "5"}, {"--live-posts", "0@1"}, {"--live-posts", "5@x"},
           {"--live-posts", "5@1:"}}) {
    Program p;
    // Spawning succeeds even with bad arguments; the refusal shows in the exit status, and the
    // wait below relies on the program ending by itself.
    ASSERT_TRUE(p.Start(args));
    int status = 0;
    waitpid(p.pid, &status, 0);
    p.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << args[0];
  }
}

}  // namespace
}  // namespace nuvrel::testboard
