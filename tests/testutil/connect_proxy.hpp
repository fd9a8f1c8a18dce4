// An HTTP CONNECT proxy on 127.0.0.1 for tests: it logs each tunnel asked for ("host:port") and
// connects every host name to 127.0.0.1, so a server behind it is reachable under a name that
// resolves nowhere else. Any other request is answered 405.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nuvrel::testutil {

// One thread accepts clients and each client gets its own worker thread. mu_ guards tunnels_ and,
// while threads run, open_ and workers_. Descriptors stay open until the destructor, which closes
// them once no worker can use them.
class ConnectProxy {
 public:
  ConnectProxy() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(listen_, 64);
    // The port was left at 0, so the kernel picked a free one at bind; it has to be read back
    // here.
    socklen_t len = sizeof sa;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    // Started last, when the socket is listening and port_ is set.
    acceptor_ = std::jthread([this] { acceptLoop(); });
  }
  ~ConnectProxy() {
    // The order matters: assigning an empty jthread joins the acceptor, so no new worker can
    // appear while the sockets are shut down.
    stop_ = true;
    acceptor_ = {};
    {
      std::lock_guard lock(mu_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    // Joins the workers, which the shutdown above woke from blocking reads. mu_ must be free here,
    // since a worker may still need it to finish, and closing comes after so that no worker
    // touches a reused descriptor number.
    workers_.clear();
    for (int fd : open_) ::close(fd);
    ::close(listen_);
  }
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  uint16_t Port() const { return port_; }
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::vector<std::string> Tunnels() const {
    std::lock_guard lock(mu_);
    return tunnels_;
  }
  // Counts tunnels since construction, so ones made before the call count too; false means the
  // timeout passed first.
  bool WaitTunnels(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return tunnels_.size() >= n; });
  }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The short timeout lets the loop notice stop_ when no client comes.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mu_);
      open_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Registers a socket for the destructor to shut down and close.
  int track(int fd) {
    std::lock_guard lock(mu_);
    open_.push_back(fd);
    return fd;
  }

  void serve(int client) {
    // Read one byte at a time so that nothing after the blank line is taken: those bytes belong to
    // the tunnel.
    std::string head;
    char c = 0;
    while (!head.ends_with("\r\n\r\n") && head.size() < 16384 && ::recv(client, &c, 1, 0) == 1) head.push_back(c);
    if (!head.starts_with("CONNECT ")) {
      send(client, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    // "CONNECT " is 8 characters; in "CONNECT a.test:443 HTTP/1.1" the next space is at 18, so 10
    // characters are kept: "a.test:443".
    const std::string target = head.substr(8, head.find(' ', 8) - 8);
    const int upstream = track(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(std::stoi(target.substr(target.rfind(':') + 1))));
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      send(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    {
      // Recorded before the 200 goes out, so a client that has its answer already finds its tunnel
      // in Tunnels().
      std::lock_guard lock(mu_);
      tunnels_.push_back(target);
      cv_.notify_all();
    }
    send(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    relay(client, upstream);
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(upstream, SHUT_RDWR);
  }

  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the test program.
  static void send(int fd, std::string_view s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

  // Copies both ways until either side ends; a reset on one side resets the other.
  void relay(int a, int b) {
    std::array<char, 16384> buf;
    while (!stop_) {
      std::array<pollfd, 2> p{pollfd{a, POLLIN, 0}, pollfd{b, POLLIN, 0}};
      if (::poll(p.data(), 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        // Hang-ups and errors set revents too; recv then reports them as 0 or -1, which ends the
        // relay.
        if (p[i].revents == 0) continue;
        ssize_t n = ::recv(p[i].fd, buf.data(), buf.size(), 0);
        if (n <= 0) {
          if (n < 0) {
            linger hard{1, 0};
            ::setsockopt(p[1 - i].fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
          }
          return;
        }
        send(p[1 - i].fd, std::string_view(buf.data(), static_cast<std::size_t>(n)));
      }
    }
  }

  int listen_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::vector<std::string> tunnels_;
  std::vector<int> open_;
  std::vector<std::jthread> workers_;
  std::jthread acceptor_;
};

}  // namespace nuvrel::testutil
