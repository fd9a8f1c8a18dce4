// The network half of the test board: accepts connections on a loopback address, over http or https,
// parses requests and writes the answers the handler gives. Boost stays inside server*.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/errors.hpp"
#include "board/wire.hpp"

namespace nuvrel::testboard {

struct ServerOptions {
  std::string host = "127.0.0.1";  // a loopback address
  std::uint16_t port = 0;          // 0: any free port
  bool tls = false;
  std::string certChainPem{};  // with tls: the server certificate, then its issuer
  std::string keyPem{};
};

// Runs on the server's own thread, one call at a time.
using Handler = std::function<Answer(Request)>;

class Server {
 public:
  static Result<std::unique_ptr<Server>> Start(ServerOptions opts, Handler handler);
  ~Server();  // stops the thread; open connections are dropped
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t Port() const;

  struct Impl;

 private:
  explicit Server(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Whether the address text is a loopback address the board may listen on.
bool IsLoopbackAddress(const std::string& host);

}  // namespace nuvrel::testboard
