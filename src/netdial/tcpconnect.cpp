// One TCP connect: non-blocking, bounded by a time limit and the context, woken through an eventfd
// when the context is cancelled. Also the IPv6 route probe.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "netdial/tcpconnect.hpp"

#include <fmt/format.h>

#include "netdial/error.hpp"

namespace nuvrel::netdial {

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// `errnum` is taken by value at the call, before the formatting here can change `errno`.
errors::Error dialError(const Endpoint& to, std::string_view what, int errnum) {
  return errors::Make<OpError>("dial", to.String(), fmt::format("{}: {}", what, std::strerror(errnum)), false, errnum);
}

// Used for the connect limit and the context's deadline alike, so callers see the same error for
// both.
errors::Error timeoutError(const Endpoint& to) {
  return errors::Make<OpError>("dial", to.String(), "i/o timeout", true, ETIMEDOUT, DeadlineExceeded);
}

// Whole seconds, at least 1, since the kernel refuses 0: 15.9 s becomes 15 and 500 ms becomes 1. A
// zero period does not turn keep-alive off.
void setKeepAlive(int fd, Duration period) {
  int on = 1;
  int secs = static_cast<int>(std::max<int64_t>(1, duration_cast<seconds>(period).count()));
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &secs, sizeof secs);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &secs, sizeof secs);
}

}  // namespace

std::string Endpoint::String() const { return JoinHostPort(addr.String(), std::to_string(port)); }

Result<Socket> tcpConnect(const Context& ctx, const Endpoint& to, Duration limit, Duration keepAlive,
                          const std::function<Status(std::string_view, std::string_view, int)>& control) {
  if (auto e = ctx.Err()) {
    if (errors::is(e, DeadlineExceeded)) return errors::Fail(timeoutError(to));
    return errors::Fail(errors::Make<OpError>("dial", to.String(), "operation was canceled", false, 0, e));
  }
  // The earlier of the two bounds wins: a limit of 2 s with 500 ms left on the context gives 500
  // ms. A zero limit ends as a timeout on the first pass of the loop.
  auto deadline = Clock::now() + limit;
  if (auto d = ctx.Deadline(); d && *d < deadline) deadline = *d;

  Socket sock(::socket(to.addr.Is4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!sock.Valid()) return errors::Fail(dialError(to, "socket", errno));
  setKeepAlive(sock.Fd(), keepAlive);
  // Runs before `connect`, so the hook can still set options that affect the handshake, or stop
  // the dial by returning an error.
  if (control) {
    if (auto st = control(to.addr.Is4() ? "tcp4" : "tcp6", to.String(), sock.Fd()); !st) {
      return errors::Fail(errors::Make<OpError>("dial", to.String(), st.error().text(), false, 0, st.error()));
    }
  }
  sockaddr_storage sa;
  socklen_t len = to.addr.ToSockaddr(to.port, &sa);
  // `EINPROGRESS` is the normal result on a non-blocking socket. An immediate success takes the
  // same path, as the first poll finds the socket writable.
  if (::connect(sock.Fd(), reinterpret_cast<sockaddr*>(&sa), len) != 0 && errno != EINPROGRESS) {
    return errors::Fail(dialError(to, "connect", errno));
  }

  int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return errors::Fail(dialError(to, "eventfd", errno));
  Socket wakeOwner(wake);
  Registration reg = ctx.OnCancel([wake] {
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake, &one, sizeof one);
  });
  for (;;) {
    // A passed deadline is left to the check below, which reports it as a timeout rather than a
    // cancellation.
    if (ctx.Err() && !errors::is(ctx.Err(), DeadlineExceeded)) {
      return errors::Fail(errors::Make<OpError>("dial", to.String(), "operation was canceled", false, 0, ctx.Err()));
    }
    auto left = duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds(0)) return errors::Fail(timeoutError(to));
    pollfd fds[2] = {{sock.Fd(), POLLOUT, 0}, {wake, POLLIN, 0}};
    // Rounds up, so 250.7 ms left polls for 251 ms instead of waking early. The cap of 1000 keeps
    // the cast to `int` in range for long limits.
    int n = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(left.count() + 1, 1000)));
    if (n < 0 && errno != EINTR) return errors::Fail(dialError(to, "poll", errno));
    // Any event on the socket ends the wait, errors included. If only the eventfd is ready, the
    // next pass finds the cancellation; if both are, the connect result counts.
    if (n > 0 && fds[0].revents) break;
  }
  // A writable socket only means the attempt is over. A refused connect also ends the poll, and
  // `SO_ERROR` is where its error number is found.
  int soerr = 0;
  socklen_t sl = sizeof soerr;
  ::getsockopt(sock.Fd(), SOL_SOCKET, SO_ERROR, &soerr, &sl);
  if (soerr != 0) return errors::Fail(dialError(to, "connect", soerr));
  // The caller gets a blocking socket; the other flags stay as they were.
  int flags = ::fcntl(sock.Fd(), F_GETFL);
  ::fcntl(sock.Fd(), F_SETFL, flags & ~O_NONBLOCK);
  return sock;
}

bool HasGlobalIPv6Route() {
  // A UDP "connect" only picks a route and a local address; nothing is sent.
  Socket s(::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s.Valid()) return false;
  auto probe = ParseIP("2001:4860:4860::8888");
  sockaddr_storage sa;
  socklen_t len = probe->ToSockaddr(53, &sa);
  // Fails when the kernel has no route to the address.
  if (::connect(s.Fd(), reinterpret_cast<sockaddr*>(&sa), len) != 0) return false;
  sockaddr_storage local{};
  socklen_t ll = sizeof local;
  if (::getsockname(s.Fd(), reinterpret_cast<sockaddr*>(&local), &ll) != 0) return false;
  auto ip = IPAddr::FromSockaddr(reinterpret_cast<sockaddr*>(&local));
  // A route alone is not enough: the source address the kernel picked must itself be global, so a
  // link-local one such as fe80::1 gives false.
  return ip && ip->IsGlobalUnicast() && !ip->Is4In6();
}

}  // namespace nuvrel::netdial
