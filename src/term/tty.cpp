/*
 * Switches a terminal to raw mode and back, reads its size, and writes to it while keeping count
 * of the bytes that went out. Enter saves the settings that both Leave and Reenter work from, so
 * it has to succeed in reading them first. Writing goes through one loop that tries the write
 * before it polls, and polls only when the descriptor would block.
 */
#include "term/tty.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace nuvrel::term {

namespace {

Status makeRaw(int fd, const termios& from) {
  termios t = from;
  // With ICRNL off the Enter key arrives as a carriage return, and with IXON off Ctrl-S and Ctrl-Q
  // reach the program as bytes.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Without output processing a newline no longer returns to column one; the output has to carry
  // its own "\r".
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Turning ISIG off makes Ctrl-C and Ctrl-Z plain input bytes instead of signals.
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // A blocking read returns as soon as one byte is there, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    return errors::Fail(fmt::format("term: raw mode: {}", std::strerror(errno)));
  }
  return {};
}

}  // namespace

Status RawMode::Enter(int fd) {
  if (tcgetattr(fd, &saved_) != 0) {
    return errors::Fail(fmt::format("term: not a terminal: {}", std::strerror(errno)));
  }
  fd_ = fd;
  if (auto st = makeRaw(fd, saved_); !st) return st;
  on_ = true;
  return {};
}

Status RawMode::Reenter() {
  if (fd_ < 0) return errors::Fail("term: raw mode was never entered");
  // Starts from the saved settings and does not read the current ones, so Leave still restores
  // what Enter found.
  if (auto st = makeRaw(fd_, saved_); !st) return st;
  on_ = true;
  return {};
}

void RawMode::Leave() {
  if (!on_) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  on_ = false;
}

std::optional<std::pair<int, int>> WindowSize(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return std::make_pair(static_cast<int>(ws.ws_col), static_cast<int>(ws.ws_row));
}

bool WriteAll(int fd, std::string_view bytes) {
  return WriteUntil(fd, bytes, -1, std::chrono::steady_clock::time_point::max()).err == 0;
}

Written WriteUntil(int fd, std::string_view bytes, int cancel, std::chrono::steady_clock::time_point deadline) {
  using std::chrono::steady_clock;
  Written w;
  while (w.n < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + w.n, bytes.size() - w.n);
    if (n > 0) {
      w.n += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      // A write that returns 0 sets no errno, so EIO stands in for it; leaving err at 0 would
      // report success.
      w.err = n == 0 ? EIO : errno;
      return w;
    }
    // A terminal that does not drain: wait for it, or for the reason to stop waiting.
    int timeout = -1;
    if (deadline != steady_clock::time_point::max()) {
      // Rounded up, so a remaining 0.3 ms still waits 1 ms instead of counting as a passed
      // deadline.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
      if (left <= 0) {
        w.err = ETIMEDOUT;
        return w;
      }
      // The cap keeps the value within an int. A wait that ends early goes round the loop, which
      // works out the time left anew.
      timeout = static_cast<int>(std::min<int64_t>(left, 60'000));
    }
    // Without a cancel descriptor the second entry is not polled and its revents stays 0.
    std::array<pollfd, 2> p{{{fd, POLLOUT, 0}, {cancel, POLLIN, 0}}};
    int r = ::poll(p.data(), cancel >= 0 ? 2 : 1, timeout);
    if (r < 0 && errno != EINTR) {
      w.err = errno;
      return w;
    }
    // Writable, or broken (the write says how): write first, so a terminal that drains gets it all.
    if (r > 0 && p[0].revents == 0 && p[1].revents != 0) {
      w.err = ECANCELED;
      return w;
    }
  }
  return w;
}

int OpenForWriting(int fd) {
  std::array<char, 256> name{};
  if (::ttyname_r(fd, name.data(), name.size()) != 0) return -1;
  int own = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat a {
  }, b{};
  // The name may lead elsewhere (a container's /dev): keep it only for the very same device.
  if (::fstat(fd, &a) != 0 || ::fstat(own, &b) != 0 || !S_ISCHR(b.st_mode) || a.st_rdev != b.st_rdev) {
    ::close(own);
    return -1;
  }
  return own;
}

}  // namespace nuvrel::term
