// Reading the link string of `nuvrel link -`.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "base/strutil.hpp"
#include "cmd/nuvrel/run.hpp"

namespace nuvrel::cmd {

int linkInput = STDIN_FILENO;

Result<std::string> readLinkLine(int fd) {
  constexpr size_t maxLine = 512;
  std::string line;
  for (;;) {
    char c = 0;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // a non-blocking input: sleep until it has a byte
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) return errors::Fail("no link string on the standard input");
      continue;
    }
    if (n < 0 || (n == 0 && line.empty())) return errors::Fail("no link string on the standard input");
    if (n == 0 || c == '\n') break;
    line += c;
    if (line.size() > maxLine) return errors::Fail("that is too long to be a link string");
  }
  return std::string(strutil::TrimSpace(line));
}

}  // namespace nuvrel::cmd
