// Asking a program file which version it is, the way the version command answers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "base/strutil.hpp"
#include "selfupdate/selfupdate.hpp"

extern char** environ;

namespace nuvrel::selfupdate {

namespace {

using namespace std::chrono_literals;

constexpr auto probeLimit = 5s;
// A version line is short; more output than this is not one.
constexpr size_t keptOutput = 4096;

struct fdCloser {
  int fd = -1;
  ~fdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Runs path with the one argument "version" and gives its standard output, or nothing when it
// cannot be run, fails or overruns the limit.
std::optional<std::string> runVersion(const Context& ctx, const std::string& path) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  fdCloser readEnd{fds[0]}, writeEnd{fds[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own, so an overrun kills whatever it started too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::string arg0 = path, arg1 = "version";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(std::exchange(writeEnd.fd, -1));
  if (spawned != 0) return std::nullopt;

  const auto deadline = std::chrono::steady_clock::now() + ctx.Remaining(probeLimit);
  std::string out;
  bool overran = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || ctx.Done()) {
      overran = true;
      break;
    }
    pollfd p{readEnd.fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    std::array<char, 4096> buf;
    ssize_t n = ::read(readEnd.fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() < keptOutput) out.append(buf.data(), std::min(static_cast<size_t>(n), keptOutput - out.size()));
  }
  // The end of its output is not its end: a program that closes it and runs on gets the same limit.
  int status = 0;
  bool reaped = false;
  while (!overran) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      reaped = true;
      break;
    }
    if (r < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline || ctx.Done()) {
      overran = true;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  if (overran) ::kill(-pid, SIGKILL);
  if (!reaped) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (overran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace

std::string InstalledVersion(const Context& ctx, const std::string& path) {
  auto out = runVersion(ctx, path);
  if (!out) return {};
  return VersionOfOutput(*out);
}

std::string VersionOfOutput(std::string_view out) {
  std::string_view text = strutil::TrimSpace(out);
  std::string_view line = strutil::TrimSpace(text.substr(0, text.find('\n')));
  constexpr std::string_view prefix = "nuvrel ";
  if (!line.starts_with(prefix)) return {};
  std::string_view rest = line.substr(prefix.size());
  if (rest.size() > 100 || rest.find_first_of(" \t\x1b") != std::string_view::npos) return {};
  return std::string(rest);
}

}  // namespace nuvrel::selfupdate
