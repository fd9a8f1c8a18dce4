// bench-deps: nuvrel_keystore util
// Launch to first frame: the real nuvrel (built beside this program) in a pseudo-terminal, timed
// from the start of the process to the end of its first drawn frame, with the board on loopback
// and, after the board has gone, with the warm cache and the board unreachable; and to the end of
// the frame that first shows Home's list (the splash off, the cache warm), beside `nuvrel version`,
// the process's own start and end. The board is the test board (built with the tests); without it
// the cases that need it are skipped.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "keystore/key.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kFrameEnd = "\x1b[?2026l";  // a synchronised update ends
// A thread of the test board's seed that the default Home lists, short enough to stand whole at 80 columns.
constexpr std::string_view kListText = "Welcome to programming";

fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
std::string nuvrel() { return (buildDir() / "src" / "cmd" / "nuvrel" / "nuvrel").string(); }

// Reads fd until the text appears; false at the deadline or the end.
bool readUntil(int fd, std::string_view text, std::chrono::steady_clock::duration limit, std::string* seen) {
  auto end = std::chrono::steady_clock::now() + limit;
  char buf[8192];
  while (seen->find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen->append(buf, static_cast<size_t>(n));
  }
  return true;
}

struct child {
  pid_t pid = -1;
  int fd = -1;
};

child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  winsize ws{24, 80, 0, 0};
  child c;
  c.pid = ::forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return c;
}

void stop(child& c, int sig) {
  if (c.pid > 0) {
    ::kill(c.pid, sig);
    ::waitpid(c.pid, nullptr, 0);
  }
  if (c.fd >= 0) ::close(c.fd);
  c = {};
}

// A configuration folder with a device key, a test board that knows it, and the cache they share.
struct rig {
  fs::path dir = fs::temp_directory_path() / ("nuvrel-launch-" + std::to_string(::getpid()));
  child board;
  std::string url, error;

  rig() {
    fs::path boardProgram = buildDir() / "tests" / "board" / "nuvrel-testboard";
    if (!fs::exists(boardProgram)) {
      error = "build the test board (nuvrel-testboard) for this benchmark";
      return;
    }
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "cache");
    fs::permissions(dir / "config", fs::perms::owner_all);
    fs::permissions(dir / "cache", fs::perms::owner_all);
    auto key = nuvrel::keystore::Generate(nuvrel::keystore::Path(dir / "config"));
    if (!key) {
      error = "cannot make a device key";
      return;
    }
    board = spawn({boardProgram.string(), "--account", "mira=" + (*key)->PublicBase64()}, {});
    std::string out;
    if (!readUntil(board.fd, "\n", 10s, &out)) {
      error = "the test board did not start";
      return;
    }
    url = out.substr(0, out.find_first_of("\r\n"));
    writeConfig(dir / "config", "");
    // The same device and cache without the splash, so that the first frames lead to the list.
    fs::create_directories(dir / "list");
    fs::permissions(dir / "list", fs::perms::owner_all);
    fs::copy_file(dir / "config" / "key", dir / "list" / "key");
    writeConfig(dir / "list", "splash = \"off\"\n");
  }
  void writeConfig(const fs::path& folder, std::string_view ui) const {
    std::ofstream(folder / "config.toml") << "server = \"" << url << "\"\nhandle = \"mira\"\n\n[ui]\n"
                                          << ui << "\n[cache]\ndir = \"" << (dir / "cache").string() << "\"\n";
    fs::permissions(folder / "config.toml", fs::perms::owner_read | fs::perms::owner_write);
  }
  ~rig() {
    stop(board, SIGTERM);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // One launch: the seconds to the end of the first frame that follows `text` (the first frame when
  // empty), or nullopt.
  std::optional<double> launch(std::string_view folder = "config", std::string_view text = "") {
    auto t0 = std::chrono::steady_clock::now();
    child c = spawn({nuvrel(), "-config-dir", (dir / folder).string()},
                    {"TERM=xterm-256color", "HOME=" + dir.string(), "XDG_CACHE_HOME=" + (dir / "xdg").string()});
    std::string seen;
    bool drawn = readUntil(c.fd, text, 20s, &seen);
    if (drawn && !text.empty()) {
      std::string rest = seen.substr(seen.find(text));
      drawn = readUntil(c.fd, kFrameEnd, 20s, &rest);
    } else if (drawn) {
      drawn = readUntil(c.fd, kFrameEnd, 20s, &seen);
    }
    auto t1 = std::chrono::steady_clock::now();
    stop(c, SIGINT);
    if (!drawn) return std::nullopt;
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

rig& shared() {
  static rig r;
  return r;
}

void timeLaunches(benchmark::State& state, rig& r) {
  for (auto _ : state) {
    auto s = r.launch();
    if (!s) {
      state.SkipWithError("no frame was drawn");
      return;
    }
    state.SetIterationTime(*s);
  }
}

void BM_LaunchBoardOnLoopback(benchmark::State& state) {
  rig& r = shared();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  r.launch();  // the cache is warm from here on
  timeLaunches(state, r);
}
BENCHMARK(BM_LaunchBoardOnLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Home's list from the warm cache, the board on loopback: the goal is within 1.5 times `nuvrel version`.
void BM_LaunchToTheList(benchmark::State& state) {
  rig& r = shared();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  if (r.board.pid < 0) {
    state.SkipWithError("the board has gone (run this case alone or first)");
    return;
  }
  r.launch("list", kListText);  // warms the cache and sees the welcome card once
  for (auto _ : state) {
    auto s = r.launch("list", kListText);
    if (!s) {
      state.SkipWithError("the list never showed");
      return;
    }
    state.SetIterationTime(*s);
  }
}
BENCHMARK(BM_LaunchToTheList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The process alone: loading its libraries, printing its version and ending.
void BM_NuvrelVersion(benchmark::State& state) {
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    child c = spawn({nuvrel(), "version"}, {});
    std::string seen;
    readUntil(c.fd, "\n", 20s, &seen);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ::close(c.fd);
  }
}
BENCHMARK(BM_NuvrelVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaunchWarmCacheBoardUnreachable(benchmark::State& state) {
  rig& r = shared();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  r.launch();
  stop(r.board, SIGTERM);  // the address now refuses connections
  timeLaunches(state, r);
}
BENCHMARK(BM_LaunchWarmCacheBoardUnreachable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
