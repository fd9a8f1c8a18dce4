// The live event WebSocket: DialLive opens it with the member's token, and LiveConn is the open
// connection. Boost.Beast stays inside livews.cpp, the one file that includes it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "netdial/addr.hpp"

namespace nuvrel::netdial {

struct WSMessage {
  bool text = false;
  std::string data;
};

// One open WebSocket. Read and Ping may run on two threads at once; Close on any thread.
class LiveConn {
 public:
  virtual ~LiveConn() = default;
  // The largest message Read accepts; a longer one fails the read (ReadLimitError) and ends the
  // connection with close code 1009.
  virtual void SetReadLimit(std::size_t bytes) = 0;
  // One whole message. Fails when the connection fails or the peer closes it (CloseError), or when
  // ctx is cancelled (the connection is then closed).
  virtual Result<WSMessage> Read(const Context& ctx) = 0;
  // Sends a ping; `pong` runs (on the connection's thread) when an answer arrives.
  virtual Status Ping(std::function<void()> pong) = 0;
  // Closes at once, without the closing handshake; a blocked Read returns.
  virtual void Close() = 0;
};

// The peer closed the connection with a close frame.
class CloseError final : public errors::Node {
 public:
  CloseError(int code, std::string reason) : Code(code), Reason(std::move(reason)) {}
  std::string text() const override;
  int Code;
  std::string Reason;
};

// A message passed the read limit.
class ReadLimitError final : public errors::Node {
 public:
  explicit ReadLimitError(std::size_t limit) : Limit(limit) {}
  std::string text() const override;
  std::size_t Limit;
};

// The server answered the opening handshake with an HTTP status instead of accepting it.
class HandshakeError final : public errors::Node {
 public:
  struct Header {
    std::string name, value;
  };
  HandshakeError(int status, std::vector<Header> headers, std::string body)
      : Status(status), Headers(std::move(headers)), Body(std::move(body)) {}
  std::string text() const override;
  // The first value of a header, by case-insensitive name; "" when absent.
  std::string HeaderValue(std::string_view name) const;

  int Status;
  std::vector<Header> Headers;
  std::string Body;  // at most the first 4096 bytes
};

// How the WebSocket reaches the server: the TCP connection and the authorities trusted besides the
// system's certificate store (SSL_CERT_FILE and SSL_CERT_DIR honoured).
struct LiveHTTP {
  // Connects to "host:port"; absent: the process's default dialer, through the environment's proxy
  // as the shared transport uses it (an HTTP CONNECT tunnel).
  std::function<Result<Socket>(const Context& ctx, std::string_view network, std::string_view address)> Dial;
  std::string ExtraCaPem;
};

// Opens the live WebSocket at a "wss" (or, on loopback, "ws") address with the header
// "Authorization: Bearer <token>". TLS is 1.2 at least, the peer and host name verified. Failures:
// a HandshakeError when the server refused the upgrade, the context's error when it ended, or the
// raw network or TLS failure (netdial's OpError, CertError, ...) recorded in the context's Progress
// tracker for netdial::Explain.
Result<std::unique_ptr<LiveConn>> DialLive(const Context& ctx, std::string_view url, const LiveHTTP& hc,
                                           std::string_view token);

}  // namespace nuvrel::netdial
