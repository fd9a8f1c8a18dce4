/*
 * Starts players and follows them to their exit. startProcess hands the request to a single
 * long-lived thread, which forks, and the caller blocks until a pipe from the child tells whether
 * exec worked. A started child then gets a detached thread that reaps it and publishes the result,
 * under a lock, to whoever polls, waits or kills. A child whose exec failed is reaped on the
 * forking thread instead and comes back as a StartError.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <thread>

#include "radio/radio.hpp"

extern char** environ;

namespace nuvrel::radio {

namespace {

class osProc final : public Process {
 public:
  explicit osProc(pid_t pid) : pid_(pid) {}

  // Runs once per process, on the thread startProcess makes. The blocking waitpid stays outside
  // the lock so that Done, WaitFor and Kill can go on meanwhile.
  void wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Error err;
    if (WIFSIGNALED(status)) {
      err = errors::New(fmt::format("signal: {}", strsignal(WTERMSIG(status))));
    } else if (WEXITSTATUS(status) != 0) {
      err = errors::New(fmt::format("exit status {}", WEXITSTATUS(status)));
    }
    // The error and the flag change under one lock, so a caller that sees the process done also
    // sees its final error.
    std::lock_guard lk(mu_);
    err_ = err;
    done_ = true;
    cv_.notify_all();
  }

  bool Done() override {
    std::lock_guard lk(mu_);
    return done_;
  }
  bool WaitFor(std::chrono::milliseconds d) override {
    std::unique_lock lk(mu_);
    // The predicate covers an exit that came before the call as well as a spurious wake-up; after
    // a timeout the result is still the current `done_`.
    return cv_.wait_for(lk, d, [&] { return done_; });
  }
  Error Err() override {
    std::lock_guard lk(mu_);
    return err_;
  }
  // Only sends the signal. The exit shows up later through wait(), so a caller that needs the
  // player gone follows this with WaitFor, as Manager::Stop does.
  Status Kill() override {
    std::lock_guard lk(mu_);
    if (killed_ || done_) return {};
    killed_ = true;
    // The player leads its own group: helpers it started go with it.
    if (::kill(-pid_, SIGKILL) == 0 || ::kill(pid_, SIGKILL) == 0) return {};
    return errors::Fail(fmt::format("radio: kill: {}", std::strerror(errno)));
  }

 private:
  pid_t pid_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  bool killed_ = false;
  Error err_;
};

// Lives on the stack of Spawner::run, and the queue holds only a pointer. run blocks on the
// future, which keeps the path and arguments in place while spawn reads them.
struct Request {
  std::string path;
  std::vector<std::string> args;
  std::promise<Result<pid_t>> result;
};

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void child(pid_t parent, int errPipe, const char* path, char* const* argv) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
  // A signal mask and ignored signals survive exec, so both are reset here; otherwise the player
  // would inherit this program's choices.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  // Descriptors 0 to 2 become /dev/null and the error pipe becomes 3 before everything from 4 up
  // is closed. dup2 clears close-on-exec, so it is set on 3 again: a successful exec must close
  // the pipe.
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::dup2(errPipe, 3);
  ::syscall(SYS_close_range, 4u, ~0u, 0u);
  ::fcntl(3, F_SETFD, FD_CLOEXEC);
  ::execve(path, argv, environ);
  // Reached only when execve failed; its errno is sent to spawn as raw bytes.
  int e = errno;
  [[maybe_unused]] ssize_t n = ::write(3, &e, sizeof e);
  ::_exit(127);
}

Result<pid_t> spawn(const std::string& path, const std::vector<std::string>& args) {
  // The argument array is built before the fork because the child may not allocate. It points into
  // these strings, so `all` must not change afterwards.
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return errors::Fail(fmt::format("radio: pipe: {}", std::strerror(errno)));
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  // Saved at once, since the close below may overwrite errno.
  const int forkErr = errno;
  if (pid == 0) child(parent, pipeFds[1], path.c_str(), argv.data());
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return errors::Fail(errors::Make<StartError>(path, forkErr));
  }
  int childErr = 0;
  ssize_t n;
  // Zero bytes mean that exec closed the pipe and the player is running; an int means it failed,
  // for example 2 (ENOENT) for a missing file. The parent's own write end has to be closed before
  // this, or the read would never see the end.
  while ((n = ::read(pipeFds[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {
  }
  ::close(pipeFds[0]);
  if (n > 0) {
    // No osProc is made for this child, so it has to be reaped here or it would stay a zombie.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return errors::Fail(errors::Make<StartError>(path, childErr));
  }
  return pid;
}

// The thread every player is forked from. The kernel's parent-death signal follows the thread
// that forked, so it must live as long as the process, unlike the workers commands run on.
class Spawner {
 public:
  static Spawner& get() {
    static Spawner* s = new Spawner();  // never destroyed: players must not die with a static
    return *s;
  }
  Result<pid_t> run(const std::string& path, const std::vector<std::string>& args) {
    Request r{path, args, {}};
    auto fut = r.result.get_future();
    {
      std::lock_guard lk(mu_);
      q_.push_back(&r);
      cv_.notify_one();
    }
    return fut.get();
  }

 private:
  Spawner() {
    std::thread([this] {
      for (;;) {
        Request* r;
        {
          std::unique_lock lk(mu_);
          cv_.wait(lk, [&] { return !q_.empty(); });
          r = q_.front();
          q_.pop_front();
        }
        // Runs without the lock, so other callers can queue while this start is under way; starts
        // themselves happen one at a time.
        r->result.set_value(spawn(r->path, r->args));
      }
    }).detach();
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Request*> q_;
};

}  // namespace

std::string StartError::text() const { return fmt::format("radio: start {}: {}", Path, std::strerror(Errno)); }

std::function<void()> StopOnHangup(const std::shared_ptr<Controller>&) {
  return [] {};
}

Result<std::shared_ptr<Process>> startProcess(const std::string& path, const std::vector<std::string>& args) {
  auto pid = Spawner::get().run(path, args);
  if (!pid) return errors::Fail(pid.error());
  auto proc = std::make_shared<osProc>(*pid);
  // The thread holds its own reference, so the child is reaped even if the caller drops the
  // Process early.
  std::thread([proc] { proc->wait(); }).detach();
  return proc;
}

}  // namespace nuvrel::radio
