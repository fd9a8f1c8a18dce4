// The shared HTTP transport: every request to the board (REST, downloads) goes through it. It keeps
// one connection pool per process, verifies TLS (1.2 at least) against the system's certificate store
// (SSL_CERT_FILE and SSL_CERT_DIR honoured), speaks HTTP/2 where the server offers it, takes a proxy
// from the environment (https_proxy, http_proxy, all_proxy, no_proxy), never follows a redirect
// unless asked, and sends the path exactly as given ("/a/../b" stays).
//
// Connections are made by the netdial Dialer (staged lookup with retries, family race, last-good
// fallback), so a failed request comes back as a worded netdial::Error.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::netdial {

struct Dialer;

struct HTTPHeader {
  std::string name;
  std::string value;
};

struct HTTPResponse;

// Takes the answer body piece by piece as it arrives, in place of HTTPResponse::body, so a large
// download never sits in memory. `head` has the status, reason and headers of the answer the piece
// belongs to (a redirect's own body comes through too). A failure ends the exchange with that error.
using BodySink = std::function<Status(const HTTPResponse& head, std::string_view piece)>;

struct HTTPRequest {
  std::string method = "GET";
  std::string url;  // absolute http or https URL, already escaped
  std::vector<HTTPHeader> headers;
  std::string body;  // sent when non-empty, or always for POST, PUT and PATCH
  // The largest answer body accepted; a longer one fails with ErrResponseTooLarge.
  size_t maxBodyBytes = 8 << 20;
  // Redirects followed (0: a redirect answer comes back as it is); when following, only to https.
  int maxRedirects = 0;
  // When set, the body goes here and maxBodyBytes does not apply: the sink keeps its own limit.
  BodySink sink;
};

// The room an answer's body keeps past its end: a JSON reader that reads ahead of its input
// (simdjson reads up to 64 bytes past the end) then takes the body where it lies.
inline constexpr size_t kBodyRoom = 64;

struct HTTPResponse {
  int status = 0;
  std::string reason;               // the status line's reason phrase; "" over HTTP/2
  std::vector<HTTPHeader> headers;  // of the final answer, in order
  std::string body;
  // A redirect's target, resolved against the request's address; "" for any other answer.
  std::string RedirectURL;
  // The first value of a header, by case-insensitive name; "" when absent.
  std::string Header(std::string_view name) const;
};

// One line of an answer's head as curl hands it over, line break included: a status line
// ("HTTP/1.1 404 Not Found") sets the status and reason and starts the headers afresh, a
// "name: value" line adds one, anything else is skipped.
void ReadHeaderLine(std::string_view line, HTTPResponse& resp);

// "server response too large": the answer body passed HTTPRequest::maxBodyBytes.
extern const errors::Error ErrResponseTooLarge;

class Transport {
 public:
  virtual ~Transport() = default;

  // One exchange. Failures:
  //  - the context was cancelled: the context's Canceled error, unchanged (not a network failure);
  //  - the context's deadline passed, or any network failure: a netdial::Error naming the stage
  //    (errors::as<netdial::Error>); a deadline gives one whose Timeout() is true;
  //  - the answer was larger than allowed: ErrResponseTooLarge;
  //  - the request's sink refused a piece: the sink's error, unchanged;
  //  - the server answered something the HTTP layer refused: that layer's error (HTTPLibError).
  // Any status, 3xx to 5xx included, is an answer, not a failure.
  virtual Result<HTTPResponse> Do(const Context& ctx, const HTTPRequest& req) = 0;
};

// The process's shared transport over the default dialer, made on first use.
std::shared_ptr<Transport> SharedTransport();
// Where a transport of its own differs from the shared one.
struct TransportOptions {
  std::chrono::steady_clock::duration TLSHandshakeTimeout{};  // 10 s when zero or less
  bool KeepAlive = true;    // false: each exchange on a fresh connection, closed after it
  bool EnvProxy = true;     // false: no proxy, whatever the environment names
  bool Compression = true;  // false: no Accept-Encoding; the body comes as the server sends it
};

// A transport of its own (its own pool) over the given dialer, e.g. for a fetch with other settings.
std::shared_ptr<Transport> NewTransport(std::shared_ptr<const Dialer> dialer, TransportOptions opts = {});

}  // namespace nuvrel::netdial
