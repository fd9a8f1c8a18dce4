/*
 * Finds programs and starts them with posix_spawn, either detached or fed with text under a time
 * limit. Both ways set up the standard streams on a Spawn first and call its start last. The
 * detached way leaves reaping to a background thread; the timed way writes to a pipe, closes it,
 * then waits, with one deadline across writing and waiting. Callers go through the replaceable
 * function objects, which begin as the default versions here.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace nuvrel::platform {

namespace {

// The pieces posix_spawn needs, released in one place.
class Spawn {
 public:
  Spawn() {
    posix_spawn_file_actions_init(&fa_);
    posix_spawnattr_init(&attr_);
    // A session of its own: no controlling terminal, and a group we can kill whole.
    sigset_t none, all;
    // Blocked and ignored signals survive an exec. The empty mask and the full default set undo
    // both, so a SIGPIPE ignored by this process is back to its default action in the child.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&fa_);
    posix_spawnattr_destroy(&attr_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  void nullStream(int fd, int flags) { posix_spawn_file_actions_addopen(&fa_, fd, "/dev/null", flags, 0); }
  void dupTo(int from, int fd) { posix_spawn_file_actions_adddup2(&fa_, from, fd); }

  Result<pid_t> start(const std::string& path, const std::vector<std::string>& args) {
    // File actions run in the order they were added. This one closes everything from 3 up, so a
    // dupTo from a pipe descriptor must already be queued; added later, it would find its source
    // closed. It also means start is meant to be called once per Spawn.
    posix_spawn_file_actions_addclosefrom_np(&fa_, 3);
    std::vector<std::string> argv0{path};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argv0's strings, so argv0 must be complete before this loop and
    // outlive the posix_spawn call.
    for (auto& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &fa_, &attr_, argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) return errors::Fail(fmt::format("platform: start {}: {}", path, std::strerror(rc)));
    return pid;
  }

 private:
  posix_spawn_file_actions_t fa_;
  posix_spawnattr_t attr_;
};

// The thread blocks in waitpid until the child ends, so the child does not stay a zombie and the
// caller does not wait.
void reapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Waits for the child up to the deadline; its wait status, or nullopt when it is still running.
std::optional<int> waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  // A pidfd becomes readable when the process exits, which lets poll sleep exactly that long. If
  // the call fails, pfd is negative and the loop checks every 10 ms instead.
  int pfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    // Asked before the deadline is looked at, so a child that has already ended is reported even
    // when no time is left.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (pfd >= 0) ::close(pfd);
      return status;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pfd >= 0) {
      pollfd p{pfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      // No pidfd on this kernel: check again shortly.
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
  }
  if (pfd >= 0) ::close(pfd);
  return std::nullopt;
}

// Non-blocking mode makes a full pipe answer EAGAIN, and the wait for room then goes through poll
// with the time left. A blocking write could hang past the deadline on a tool that never reads.
bool writeInput(int fd, std::string_view input, std::chrono::steady_clock::time_point deadline) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (!input.empty()) {
    ssize_t n = ::write(fd, input.data(), input.size());
    if (n > 0) {
      input.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EPIPE arrives here only while SIGPIPE is ignored; otherwise the signal comes first.
    if (n < 0 && errno != EAGAIN) return false;  // the tool went away without reading
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  return true;
}

}  // namespace

std::function<std::optional<std::string>(std::string_view)> LookPath = defaultLookPath;
std::function<Status(const std::string&, const std::vector<std::string>&)> StartDetached = defaultStartDetached;
std::function<Status(const std::string&, const std::vector<std::string>&, std::string_view, std::chrono::milliseconds)>
    RunWithInput = defaultRunWithInput;

void IgnoreBrokenPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

std::optional<std::string> defaultLookPath(std::string_view name) {
  // stat follows symbolic links, so a link to an executable file counts, while a directory does
  // not, though its execute bit may be set.
  auto executable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return executable(p) ? std::optional(p) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    size_t colon = dirs.find(':');
    // With no colon left, substr takes the whole rest. "/usr/bin::/bin" yields "/usr/bin", an
    // empty entry that is skipped, then "/bin".
    std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty()) {  // an empty entry would mean the working folder: never searched
      std::string p = std::string(dir) + "/" + std::string(name);
      if (executable(p)) return p;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

Status defaultStartDetached(const std::string& path, const std::vector<std::string>& args) {
  Spawn s;
  s.nullStream(0, O_RDONLY);
  s.nullStream(1, O_WRONLY);
  s.nullStream(2, O_WRONLY);
  auto pid = s.start(path, args);
  if (!pid) return errors::Fail(pid.error());
  reapInBackground(*pid);
  return {};
}

Status defaultRunWithInput(const std::string& path, const std::vector<std::string>& args, std::string_view input,
                           std::chrono::milliseconds limit) {
  int fds[2];
  // Close-on-exec keeps the write end out of children started elsewhere at the same moment; a copy
  // held there would keep the tool from seeing the end of its input. The child's own copy on
  // descriptor 0 comes from dup2, which does not carry the flag over.
  if (::pipe2(fds, O_CLOEXEC) != 0) return errors::Fail(fmt::format("platform: pipe: {}", std::strerror(errno)));
  Spawn s;
  s.dupTo(fds[0], 0);
  s.nullStream(1, O_WRONLY);
  s.nullStream(2, O_WRONLY);
  auto pid = s.start(path, args);
  ::close(fds[0]);
  if (!pid) {
    ::close(fds[1]);
    return errors::Fail(pid.error());
  }
  // One deadline for both phases: with a limit of 2000 ms, a write that takes 1500 leaves 500 for
  // the exit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool wrote = writeInput(fds[1], input, deadline);
  ::close(fds[1]);
  // The write end has to be closed by now, since a tool that reads to the end of its input would
  // otherwise run until the limit.
  auto status = waitUntil(*pid, deadline);
  // The child leads its own session, so its pid is also its group id, and the negative pid reaches
  // helpers it started in that group.
  if (!status) {
    ::kill(-*pid, SIGKILL);
    ::kill(*pid, SIGKILL);
    while (::waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return errors::Fail(fmt::format("platform: {} did not finish within {} ms and was killed", path, limit.count()));
  }
  if (WIFSIGNALED(*status)) return errors::Fail(fmt::format("platform: {}: signal {}", path, WTERMSIG(*status)));
  if (WEXITSTATUS(*status) != 0)
    return errors::Fail(fmt::format("platform: {}: exit status {}", path, WEXITSTATUS(*status)));
  // Checked last, so a signal or a non-zero exit status, which says more, is reported first.
  if (!wrote) return errors::Fail(fmt::format("platform: {} did not read the text", path));
  return {};
}

}  // namespace nuvrel::platform
