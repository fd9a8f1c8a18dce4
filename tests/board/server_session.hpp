// One connection of the test board, over a plain or a TLS stream. Private to server*.cpp: it pulls
// in Beast, which costs minutes to compile, so no other file may include it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "board/live_socket.hpp"
#include "board/server.hpp"

namespace nuvrel::testboard::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Longest wait for a held answer (a Gather fault whose requests never all come).
inline constexpr std::chrono::seconds kHoldLimit{10};

std::string SerializeHead(const Answer& a, bool keepAlive, bool headRequest);
Request MakeRequest(const http::request<http::string_body>& req, bool tls);

// Defined in live_server.cpp for both kinds of stream.
template <class Stream>
void StartLiveSession(Stream stream, http::request<http::string_body> req, LiveUpgrade opened);

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(Stream stream, const Handler& handler, bool tls)
      : stream_(std::move(stream)), timer_(stream_.get_executor()), handler_(handler), tls_(tls) {}

  // Starts reading requests; a TLS stream handshakes first.
  template <class Handshake>
  void Run(Handshake handshake) {
    handshake(stream_, [self = this->shared_from_this()](error_code ec) {
      if (ec) return self->closeAbruptly();
      self->readNext();
    });
  }

 private:
  tcp::socket& socket() { return beast::get_lowest_layer(stream_); }

  void readNext() {
    parser_.emplace();
    parser_->header_limit(64 * 1024);
    parser_->body_limit(64 * 1024 * 1024);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
  }

  // curl asks before sending a body of more than a kilobyte and waits a second for the go-ahead.
  void onHeader(error_code ec) {
    if (ec) return onRead(ec);
    if (!EqualFold(std::string_view(parser_->get()[http::field::expect]), "100-continue")) return readBody();
    interim_ = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(stream_, asio::buffer(interim_), [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->closeAbruptly();
      self->readBody();
    });
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(error_code ec) {
    if (ec == http::error::end_of_stream) return closeGracefully();
    if (ec) {
      if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
        // A request the parser refuses still gets a plain answer, as a real server would give.
        Answer bad{.status = 400, .body = "bad request"};
        keepAlive_ = false;
        return send(std::move(bad));
      }
      return closeAbruptly();
    }
    const auto& req = parser_->get();
    keepAlive_ = req.keep_alive();
    headRequest_ = req.method() == http::verb::head;
    Answer a = handler_(MakeRequest(req, tls_));
    // An upgrade the routes accepted hands the stream to a live session (live_server.cpp).
    if (a.upgrade && beast::websocket::is_upgrade(req)) {
      return StartLiveSession(std::move(stream_), parser_->release(), std::move(a.upgrade));
    }
    respond(std::move(a));
  }

  void respond(Answer a) {
    auto self = this->shared_from_this();
    if (a.hold) {
      auto hold = std::move(a.hold);
      a.hold = nullptr;
      timer_.expires_after(kHoldLimit);
      timer_.async_wait([self, a = std::move(a)](error_code) mutable { self->send(std::move(a)); });
      std::weak_ptr<Session> weak = self;
      hold([weak, exec = stream_.get_executor()] {
        asio::post(exec, [weak] {
          if (auto s = weak.lock()) s->timer_.cancel();
        });
      });
      return;
    }
    if (a.delay.count() > 0) {
      timer_.expires_after(a.delay);
      timer_.async_wait([self, a = std::move(a)](error_code ec) mutable {
        if (ec) return self->closeAbruptly();
        self->send(std::move(a));
      });
      return;
    }
    send(std::move(a));
  }

  void send(Answer a) {
    if (a.cut == Answer::Cut::BeforeAnswer) {
      closeAbruptly();
      if (a.sent) a.sent();
      return;
    }
    out_ = SerializeHead(a, keepAlive_, headRequest_);
    const bool cut = a.cut == Answer::Cut::MidBody;
    if (!headRequest_) out_.append(cut ? a.body.substr(0, a.body.size() / 2) : a.body);
    auto written = [self = this->shared_from_this(), cut, sent = std::move(a.sent)](error_code ec, std::size_t) {
      if (sent) sent();
      if (ec || cut) return self->closeAbruptly();
      if (!self->keepAlive_) return self->closeGracefully();
      self->readNext();
    };
    asio::async_write(stream_, asio::buffer(out_), std::move(written));
  }

  void closeGracefully() {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      error_code ignored;
      socket().shutdown(tcp::socket::shutdown_send, ignored);
      socket().close(ignored);
    } else {
      stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->closeAbruptly(); });
    }
  }

  void closeAbruptly() {
    error_code ignored;
    socket().close(ignored);
  }

  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  asio::steady_timer timer_;
  const Handler& handler_;
  bool tls_;
  bool keepAlive_ = true;
  bool headRequest_ = false;
  std::string interim_;
  std::string out_;
};

// Defined in server_tls.cpp, the one file that instantiates the TLS session.
void StartTlsSession(tcp::socket socket, asio::ssl::context& ctx, const Handler& handler);

}  // namespace nuvrel::testboard::detail
