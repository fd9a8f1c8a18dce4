// Why this file exports connect():
//
// The transport hands libcurl sockets our dialer has already connected (CURLOPT_OPENSOCKETFUNCTION
// returning the descriptor, CURLOPT_SOCKOPTFUNCTION answering CURL_SOCKOPT_ALREADY_CONNECTED). libcurl
// 7.88 (Debian 12) still calls connect() on such a socket, gets EISCONN and fails the transfer with
// code 7 (curl issue 10626, fixed in 8.0.0). This wrapper interposes the program's connect(): when it
// fails with EISCONN on the one descriptor the open-socket callback has just handed over on this
// thread, it reports success. Every other call passes through untouched, and on a fixed curl the
// situation never arises, so the wrapper is inert there.
//
// Linux lets the first connect() after a completed non-blocking connect return 0 (the kernel only
// then marks the socket connected), which our own dial happens to leave; a socket connected any other
// way (a blocking connect, a completion check by connect()) gets EISCONN, and only this wrapper keeps
// curl working with it.
#include "netdial/eisconn.hpp"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

namespace nuvrel::netdial::eisconn {

namespace {
thread_local int handedOver = -1;
std::atomic<bool> enabled{true};
}  // namespace

void HandOver(int fd) { handedOver = fd; }
void Done() { handedOver = -1; }
void SetEnabled(bool on) { enabled = on; }

}  // namespace nuvrel::netdial::eisconn

extern "C" int connect(int fd, const struct sockaddr* addr, socklen_t len) {
  using connectFn = int (*)(int, const struct sockaddr*, socklen_t);
  static const auto real = reinterpret_cast<connectFn>(dlsym(RTLD_NEXT, "connect"));
  int rc = real(fd, addr, len);
  using namespace nuvrel::netdial::eisconn;
  if (rc != 0 && errno == EISCONN && fd == handedOver && enabled) {
    handedOver = -1;
    return 0;
  }
  return rc;
}
