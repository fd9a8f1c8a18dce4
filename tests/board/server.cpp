// The listener and plain-http sessions of the test board (one of the two files that include Beast).
#include <thread>

#include <openssl/ssl.h>

#include <fmt/format.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>

#include "board/server_session.hpp"

namespace nuvrel::testboard {

using namespace detail;

// Members are destroyed in reverse order, so the thread is joined before the acceptor, the
// io_context and the handler it uses go away.
struct Server::Impl {
  Handler handler;
  // Declared before the io_context: pending handlers own sessions that refer to both.
  std::optional<asio::ssl::context> ssl;
  asio::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  std::uint16_t port = 0;  // read once: the acceptor belongs to the server's thread
  std::jthread thread;

  // One accept is pending at a time and each completion starts the next. A failed accept only
  // loses that connection; an aborted one ends the chain.
  void accept() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) startSession(std::move(socket));
      accept();
    });
  }

  void startSession(tcp::socket socket) {
    if (ssl) return StartTlsSession(std::move(socket), *ssl, handler);
    auto s = std::make_shared<Session<tcp::socket>>(std::move(socket), handler, false);
    // Plain http has nothing to negotiate, so the handshake reports success at once and the
    // session goes straight to reading. Its pending callbacks hold the shared pointer that keeps
    // it alive.
    s->Run([](tcp::socket&, auto&& done) { done(error_code{}); });
  }
};

namespace detail {

std::string SerializeHead(const Answer& a, bool keepAlive, bool headRequest) {
  std::string_view reason = http::obsolete_reason(static_cast<http::status>(a.status));
  if (reason == "<unknown-status>") reason = "";
  std::string head = fmt::format("HTTP/1.1 {} {}\r\n", a.status, reason);
  for (const auto& [name, value] : a.headers) head += fmt::format("{}: {}\r\n", name, value);
  // These statuses never carry a body in HTTP, so they get no length. Any other answer does, even
  // an empty one, since a client on a kept connection needs it to find the end.
  const bool noBody = (a.status >= 100 && a.status < 200) || a.status == 204 || a.status == 304;
  if (!noBody) head += fmt::format("Content-Length: {}\r\n", a.body.size());
  if (!keepAlive) head += "Connection: close\r\n";
  head += "\r\n";
  (void)headRequest;  // a HEAD answer keeps the length of the body it leaves out
  return head;
}

Request MakeRequest(const http::request<http::string_body>& req, bool tls) {
  Request r;
  r.method = std::string(req.method_string());
  r.target = std::string(req.target());
  const auto q = r.target.find('?');
  // "/v1/x?a=1" gives the path "/v1/x" and the query "a=1". Without a "?" q is npos and substr
  // takes the whole target. Percent escapes stay as sent.
  r.path = r.target.substr(0, q);
  if (q != std::string::npos) r.query = r.target.substr(q + 1);
  for (const auto& field : req) r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  r.body = req.body();
  r.tls = tls;
  r.at = std::chrono::system_clock::now();
  return r;
}

}  // namespace detail

bool IsLoopbackAddress(const std::string& host) {
  error_code ec;
  auto addr = asio::ip::make_address(host, ec);
  return !ec && addr.is_loopback();
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
  // The pending accept keeps run() busy, so joining without stop() first would wait forever.
  impl_->ioc.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::uint16_t Server::Port() const { return impl_->port; }

Result<std::unique_ptr<Server>> Server::Start(ServerOptions opts, Handler handler) {
  if (!IsLoopbackAddress(opts.host)) {
    return errors::Fail(fmt::format("test board: \"{}\" is not a loopback address", opts.host));
  }
  auto impl = std::make_unique<Impl>();
  impl->handler = std::move(handler);
  try {
    if (opts.tls) {
      auto& ctx = impl->ssl.emplace(asio::ssl::context::tls_server);
      SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
      // Unusable PEM text throws system_error as well, and so comes back as a failed Result
      // through the catch below.
      ctx.use_certificate_chain(asio::buffer(opts.certChainPem));
      ctx.use_private_key(asio::buffer(opts.keyPem), asio::ssl::context::pem);
    }
    tcp::endpoint ep(asio::ip::make_address(opts.host), opts.port);
    impl->acceptor.open(ep.protocol());
    impl->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl->acceptor.bind(ep);
    impl->acceptor.listen();
    // With port 0 the system picks the port during bind, so the real number has to be read back
    // from the socket, here before the server's thread exists.
    impl->port = impl->acceptor.local_endpoint().port();
  } catch (const boost::system::system_error& e) {
    return errors::Fail(fmt::format("test board: cannot listen on {}:{}: {}", opts.host, opts.port, e.what()));
  }
  // An accept must be queued before run() starts, because run() returns as soon as it has no work.
  // The raw pointer stays good when impl moves into the Server, as the Impl itself stays in place.
  impl->accept();
  impl->thread = std::jthread([raw = impl.get()] { raw->ioc.run(); });
  return std::unique_ptr<Server>(new Server(std::move(impl)));
}

}  // namespace nuvrel::testboard
