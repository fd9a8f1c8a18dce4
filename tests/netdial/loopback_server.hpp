// A tiny HTTP(S) server on 127.0.0.1 for the transport tests: one thread per connection running a
// handler the test gives, TLS with a self-signed certificate made at test time.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace nuvrel::netdial::testing {

// A self-signed certificate for board.test, localhost and 127.0.0.1, in PEM.
struct SelfSigned {
  std::string certPem, keyPem;
  static SelfSigned Make();
};

class ServerConn {
 public:
  // One request: the head (request line and headers) and its body by Content-Length; "" at EOF.
  std::string ReadRequest();
  void Send(std::string_view data);
  // Waits until the client closes or the server stops.
  void WaitClosed();

  int fd = -1;
  SSL* ssl = nullptr;

 private:
  int read(char* buf, int n);
  std::string pending_;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(ServerConn&)>;
  explicit LoopbackServer(Handler h, const SelfSigned* tls = nullptr);
  ~LoopbackServer();

  uint16_t Port() const { return port_; }
  int Connections() const { return connections_; }
  std::string URL(std::string_view host = "127.0.0.1") const;

 private:
  void acceptLoop();

  Handler handler_;
  SSL_CTX* tls_ = nullptr;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<int> open_;
  std::vector<std::jthread> threads_;
  std::jthread acceptor_;
};

// An HTTP/1.1 answer with a Content-Length.
std::string Answer(int status, std::string_view body, std::string_view extraHeaders = {});

}  // namespace nuvrel::netdial::testing
