#include "term/tty.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nuvrel::term {

namespace {

Status makeRaw(int fd, const termios& from) {
  termios t = from;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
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
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // a non-blocking descriptor: wait until it drains
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace nuvrel::term
