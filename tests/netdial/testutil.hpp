// Helpers of the netdial tests: a scripted resolver, loopback listeners, and waiting on conditions.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netdial/dialer.hpp"
#include "netdial/error.hpp"

namespace nuvrel::netdial::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A resolver whose answers a test scripts; it counts calls per family.
class ScriptedResolver final : public Resolver {
 public:
  using Fn = std::function<Result<std::vector<IPAddr>>(const Context&, Family, const std::string&)>;
  explicit ScriptedResolver(Fn fn) : fn_(std::move(fn)) {}
  Result<std::vector<IPAddr>> Lookup(const Context& ctx, Family f, const std::string& name) override {
    {
      std::lock_guard lock(mu_);
      ++(f == Family::V4 ? calls4 : calls6);
      names.push_back(name);
    }
    return fn_(ctx, f, name);
  }
  int calls(Family f) {
    std::lock_guard lock(mu_);
    return f == Family::V4 ? calls4 : calls6;
  }
  std::vector<std::string> names;

 private:
  Fn fn_;
  std::mutex mu_;
  int calls4 = 0, calls6 = 0;
};

inline IPAddr ip(const char* s) { return *ParseIP(s); }

// Blocks until the context ends and returns its error, as a resolver or server that never answers.
inline errors::Error hang(const Context& ctx) {
  while (ctx.WaitFor(1h)) {
  }
  return ctx.Err();
}

// A TCP listener on 127.0.0.1 (port 0: any free port) that accepts nothing by itself.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd_, 64);
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
  }
  ~Listener() { ::close(fd_); }
  Listener(const Listener&) = delete;
  uint16_t port() const { return port_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on.
inline uint16_t closedPort() {
  Listener l;
  return l.port();  // closed again when l goes
}

// Waits for a condition, up to a deadline; true when it held.
template <class F>
bool eventually(F cond, std::chrono::milliseconds within = 5000ms) {
  auto end = Clock::now() + within;
  while (!cond()) {
    if (Clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace nuvrel::netdial::testing
