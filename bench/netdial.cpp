// bench-deps: nuvrel_netdial
// What the network layer costs besides the network: a request over a pooled loopback connection,
// a dial of a loopback address, the IPv6 route probe every dial of a name makes, a last-good read,
// and wording a failure.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "netdial/dialer.hpp"
#include "netdial/error.hpp"
#include "netdial/lastgood.hpp"
#include "netdial/transport.hpp"

namespace {

using namespace nuvrel;
using namespace nuvrel::netdial;

// A keep-alive HTTP server on 127.0.0.1 answering every request with a small body.
class tinyServer {
 public:
  tinyServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd_, SOMAXCONN);  // a full queue would stall a dial for a SYN retransmit
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    acceptor_ = std::thread([this] {
      for (;;) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::thread([c] { serve(c); }).detach();  // ends when the client closes
      }
    });
  }
  ~tinyServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    acceptor_.join();
  }
  uint16_t port() const { return port_; }

 private:
  static void serve(int c) {
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    std::string buf;
    char tmp[4096];
    for (;;) {
      ssize_t n = ::recv(c, tmp, sizeof tmp, 0);
      if (n <= 0) break;
      buf.append(tmp, static_cast<size_t>(n));
      for (size_t end; (end = buf.find("\r\n\r\n")) != std::string::npos;) {
        buf.erase(0, end + 4);
        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
    }
    ::close(c);
  }
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread acceptor_;
};

void BM_RequestOverPooledConnection(benchmark::State& state) {
  tinyServer server;
  auto t = NewTransport(std::make_shared<Dialer>());
  HTTPRequest req;
  req.url = fmt::format("http://127.0.0.1:{}/v1/board", server.port());
  for (auto _ : state) {
    auto got = t->Do(Context::Background(), req);
    if (!got) state.SkipWithError(got.error().text().c_str());
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_RequestOverPooledConnection)->UseRealTime();

void BM_DialLoopbackAddress(benchmark::State& state) {
  tinyServer server;
  Dialer d;
  std::string addr = fmt::format("127.0.0.1:{}", server.port());
  for (auto _ : state) {
    auto got = d.DialContext(Context::Background(), "tcp", addr);
    if (!got) state.SkipWithError(got.error().text().c_str());
  }
}
BENCHMARK(BM_DialLoopbackAddress)->UseRealTime();

void BM_IPv6RouteProbe(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HasGlobalIPv6Route());
}
BENCHMARK(BM_IPv6RouteProbe);

void BM_LastGoodGet(benchmark::State& state) {
  LastGood lg;
  for (int i = 0; i < 32; ++i) {
    lg.Put(fmt::format("h{}.example:443", i), *ParseIP("192.0.2.1"), {*ParseIP("2001:db8::1")});
  }
  for (auto _ : state) benchmark::DoNotOptimize(lg.Get("h7.example:443"));
}
BENCHMARK(BM_LastGoodGet);

void BM_ExplainTimeout(benchmark::State& state) {
  Progress p;
  p.GotConn();
  for (auto _ : state) benchmark::DoNotOptimize(Explain(&p, "board.example", DeadlineExceeded));
}
BENCHMARK(BM_ExplainTimeout);

}  // namespace
