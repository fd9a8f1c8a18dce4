// The live WebSocket on Boost.Beast, over a socket our dialer connected, with TLS from OpenSSL. The
// one file of the program that includes Beast's WebSocket (it costs minutes to compile). Each
// connection runs its asynchronous operations on a thread of its own; the blocking calls of
// LiveConn wait for them and close the socket when their context ends first.
#include <sys/socket.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "netdial/dialer.hpp"
#include "netdial/error.hpp"
#include "netdial/live.hpp"
#include "netdial/proxy.hpp"
#include "netdial/trust.hpp"

namespace nuvrel::netdial {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Done = std::function<void(error_code)>;

constexpr std::size_t bodyKept = 4096;
constexpr std::chrono::seconds closingLimit{5};

struct address {
  bool tls = false;
  std::string host;  // without brackets
  std::string port;
  std::string authority;  // host[:port] as written: the Host header
  std::string target;     // the path, "/" at least
};

std::optional<address> parseAddress(std::string_view url) {
  address a;
  if (url.starts_with("wss://")) {
    a.tls = true;
    url.remove_prefix(6);
  } else if (url.starts_with("ws://")) {
    url.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  const auto slash = url.find('/');
  a.authority = std::string(url.substr(0, slash));
  a.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (auto hp = SplitHostPort(a.authority)) {
    a.host = hp->host;
    a.port = hp->port;
  } else {
    a.host = a.authority;
    if (a.host.starts_with('[') && a.host.ends_with(']')) a.host = a.host.substr(1, a.host.size() - 2);
    a.port = a.tls ? "443" : "80";
  }
  if (a.host.empty() || a.port.empty()) return std::nullopt;
  return a;
}

bool isIP(const std::string& host) { return ParseIP(host).has_value(); }

// Next is the layer under the WebSocket: a bare TCP socket, or an SSL stream over one.
// Asynchronous operations start and finish on thread_, which runs ioc_, while callers block in
// wait. open has to succeed before Read or Ping is used.
template <class Next>
class wsConn final : public LiveConn {
  static constexpr bool tls = !std::is_same_v<Next, tcp::socket>;

 public:
  wsConn(Socket sock, std::string remote, const LiveHTTP& hc) : remote_(std::move(remote)) {
    if constexpr (tls) {
      auto& c = sslCtx_.emplace(ssl::context::tls_client);
      SSL_CTX_set_min_proto_version(c.native_handle(), TLS1_2_VERSION);
      if (hc.ExtraCaPem.empty()) {
        TrustSystemStore(c.native_handle());
      } else {
        // The extra authority goes into a store of this connection's own, never the shared one.
        c.set_default_verify_paths();
        c.add_certificate_authority(asio::buffer(hc.ExtraCaPem));
      }
      c.set_verify_mode(ssl::verify_peer);
      // The SSL object copies the protocol floor and the verify mode from the context when it is
      // created, so both are set before this.
      ws_ = std::make_unique<websocket::stream<Next>>(ioc_, c);
    } else {
      ws_ = std::make_unique<websocket::stream<Next>>(ioc_);
    }
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(sock.Fd(), reinterpret_cast<sockaddr*>(&ss), &len);
    // Asio must be told the address family of a socket it did not open. assign throws on failure,
    // so sock gives up the descriptor only after the stream has taken it.
    beast::get_lowest_layer(*ws_).assign(ss.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), sock.Fd());
    sock.Release();
    // Started last, when the members its handlers use are in place. work_ keeps run from returning
    // while nothing is queued.
    thread_ = std::jthread([this] { ioc_.run(); });
  }

  ~wsConn() override {
    // Forget waits for a cancellation callback in progress and turns later ones into no-ops. stop
    // may discard queued handlers, the posted close among them; the socket then closes with ws_.
    // The join must finish before the members go, so the destructor must not run on thread_
    // itself, for example inside a pong callback.
    guard_->Forget();
    Close();
    work_.reset();
    ioc_.stop();
    if (thread_.joinable()) thread_.join();
  }

  Status open(const Context& ctx, const address& a, std::string_view token, Progress* progress) {
    if constexpr (tls) {
      if (progress) progress->TLSStart();
      SSL* h = ws_->next_layer().native_handle();
      X509_VERIFY_PARAM* param = SSL_get0_param(h);
      // SNI carries host names, not IP addresses, so a literal address gets just the certificate
      // check against its IP entries.
      if (isIP(a.host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, a.host.c_str());
      } else {
        SSL_set_tlsext_host_name(h, a.host.c_str());
        X509_VERIFY_PARAM_set1_host(param, a.host.c_str(), a.host.size());
      }
      error_code ec =
          wait(ctx, [this](Done done) { ws_->next_layer().async_handshake(ssl::stream_base::client, done); });
      if (progress) progress->TLSDone(!ec);
      if (ec) {
        // A failed certificate check surfaces as a general TLS error, so the verify result
        // supplies the cause. Once ctx has ended, failure reports that instead.
        if (long r = SSL_get_verify_result(h); r != X509_V_OK && !ctx.Done()) {
          return errors::Fail(errors::Make<CertError>(X509_verify_cert_error_string(r)));
        }
        return errors::Fail(failure(ctx, "read", ec));
      }
    }
    if (progress) progress->GotConn();
    websocket::stream_base::timeout limits{};
    // Beast applies this limit to the opening handshake as well as to closing.
    limits.handshake_timeout = closingLimit;
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    ws_->set_option(limits);
    ws_->set_option(
        websocket::stream_base::decorator([auth = fmt::format("Bearer {}", token)](websocket::request_type& req) {
          req.set(http::field::authorization, auth);
        }));
    // Beast handles incoming control frames during reads, so a pong is noticed only while a Read
    // is running.
    ws_->control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::pong) return;
      std::function<void()> fn;
      {
        std::lock_guard lock(pongMu_);
        fn = std::move(pong_);
      }
      if (fn) fn();
    });
    websocket::response_type res;
    error_code ec = wait(ctx, [&](Done done) { ws_->async_handshake(res, a.authority, a.target, done); });
    if (ec == websocket::error::upgrade_declined && !ctx.Done()) {
      std::vector<HandshakeError::Header> headers;
      for (const auto& f : res) headers.push_back({std::string(f.name_string()), std::string(f.value())});
      std::string body = res.body().substr(0, bodyKept);
      return errors::Fail(errors::Make<HandshakeError>(res.result_int(), std::move(headers), std::move(body)));
    }
    if (ec) return errors::Fail(failure(ctx, "read", ec));
    return {};
  }

  void SetReadLimit(std::size_t bytes) override { limit_ = bytes; }

  // One Read at a time: each fills chunk_, and Beast allows one pending read per stream.
  Result<WSMessage> Read(const Context& ctx) override {
    WSMessage out;
    bool over = false;
    const std::size_t limit = limit_;
    error_code ec = wait(ctx, [&](Done done) { readPart(out, over, limit, std::move(done)); });
    // Tested first because readPart ends such a read with message_size, which failure would report
    // as an ordinary network error.
    if (over) return errors::Fail(errors::Make<ReadLimitError>(limit));
    if (!ec) return out;
    // A close frame that arrived counts even when the peer then reset the connection before the
    // closing handshake ended, as servers often do.
    if (!ctx.Done() && (ec == websocket::error::closed || ws_->reason().code != websocket::close_code::none)) {
      const auto& r = ws_->reason();
      return errors::Fail(errors::Make<CloseError>(int(r.code), std::string(r.reason.data(), r.reason.size())));
    }
    return errors::Fail(failure(ctx, "read", ec));
  }

  Status Ping(std::function<void()> pong) override {
    {
      std::lock_guard lock(pongMu_);
      // Stored before sending, since the answer can arrive on thread_ before the wait below
      // returns. A new Ping replaces the callback of an unanswered one, and the wait covers the
      // sending, not the answer.
      pong_ = std::move(pong);
    }
    error_code ec = wait(Context::Background(), [this](Done done) { ws_->async_ping({}, done); });
    if (ec) return errors::Fail(failure(Context::Background(), "write", ec));
    return {};
  }

  void Close() override {
    // Posted so that the socket is closed on thread_, whichever thread calls. post does not run
    // the handler inline, so wait can call this while holding its lock.
    asio::post(ioc_, [this] { closeNow(); });
  }

 private:
  void closeNow() {
    error_code ignored;
    // Closing the TCP socket makes pending operations finish with an error, which releases the
    // threads blocked in wait.
    beast::get_lowest_layer(*ws_).close(ignored);
  }

  // Reads the frames of one message, counting its bytes: over the limit, the read ends and the
  // connection is closed with code 1009 (Beast's own limit would lose that cause under TLS).
  void readPart(WSMessage& out, bool& over, std::size_t limit, Done done) {
    // Each part holds at most 16,384 bytes, so a 40,000-byte message takes at least three rounds.
    // The references to out and over stay valid because Read does not return before done has run.
    ws_->async_read_some(asio::buffer(chunk_),
                         [this, &out, &over, limit, done = std::move(done)](error_code ec, std::size_t n) mutable {
                           if (ec) return done(ec);
                           out.text = ws_->got_text();
                           out.data.append(chunk_.data(), n);
                           if (out.data.size() > limit) {
                             over = true;
                             // Captures nothing of Read's, which may have returned before the
                             // closing handshake ends or times out.
                             ws_->async_close(websocket::close_code::too_big, [this](error_code) { closeNow(); });
                             return done(asio::error::message_size);
                           }
                           if (ws_->is_message_done()) return done({});
                           readPart(out, over, limit, std::move(done));
                         });
  }

  // Runs one operation on the connection's thread and waits for it; when ctx ends first the socket is
  // closed, which ends the operation.
  template <class Start>
  error_code wait(const Context& ctx, Start start) {
    struct state {
      std::mutex mu;
      std::condition_variable cv;
      bool finished = false;
      error_code ec;
    };
    // Shared because the handler may still be releasing the mutex when this call returns.
    auto st = std::make_shared<state>();
    asio::post(ioc_, [start = std::move(start), st]() mutable {
      start([st](error_code ec) {
        std::lock_guard lock(st->mu);
        st->ec = ec;
        st->finished = true;
        st->cv.notify_all();
      });
    });
    // The callback holds guard_, not this, as it may still run after the connection is gone.
    Registration reg = ctx.OnCancel([g = guard_] { g->Close(); });
    std::unique_lock lock(st->mu);
    bool cut = false;
    // Even after a cut the loop waits for the handler, because the operation writes to locals of
    // the caller such as res, out and over.
    while (!st->finished) {
      if (!cut && ctx.Done()) {
        cut = true;
        Close();
      }
      // After the cut the deadline no longer counts: it may lie in the past, and wait_until would
      // then return at once, over and over.
      if (auto deadline = ctx.Deadline(); deadline && !cut) {
        st->cv.wait_until(lock, *deadline);
      } else {
        st->cv.wait(lock);
      }
    }
    return st->ec;
  }

  nuvrel::Error failure(const Context& ctx, const char* op, error_code ec) const {
    // Checked first, since closing the socket makes the operation fail with an error that hides
    // the real cause. An end other than cancellation is reported as a timeout.
    if (ctx.Done()) {
      if (errors::is(ctx.Err(), Canceled)) return ctx.Err();
      return errors::Make<OpError>(op, remote_, "i/o timeout", true, ETIMEDOUT);
    }
    if (ec == asio::error::eof || ec == ssl::error::stream_truncated || ec == websocket::error::closed) {
      return ErrUnexpectedEOF;
    }
    return errors::Make<OpError>(op, remote_, ec.message(), ec == asio::error::timed_out, ec.value());
  }

  // Lets a late cancellation callback, run on another thread, reach the connection only while it lives.
  struct closeGuard {
    explicit closeGuard(LiveConn* c) : conn(c) {}
    std::mutex mu;
    LiveConn* conn;
    void Close() {
      std::lock_guard lock(mu);
      if (conn != nullptr) conn->Close();
    }
    void Forget() {
      std::lock_guard lock(mu);
      conn = nullptr;
    }
  };

  const std::string remote_;
  const std::shared_ptr<closeGuard> guard_ = std::make_shared<closeGuard>(this);
  // Declared before ws_, as is sslCtx_, so that both outlive the stream, which refers to them.
  asio::io_context ioc_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(ioc_);
  std::optional<ssl::context> sslCtx_;
  std::unique_ptr<websocket::stream<Next>> ws_;
  std::atomic<std::size_t> limit_{std::size_t(16) << 20};
  std::array<char, 16384> chunk_{};
  std::mutex pongMu_;
  std::function<void()> pong_;
  std::jthread thread_;
};

template <class Next>
Result<std::unique_ptr<LiveConn>> open(const Context& ctx, Socket sock, const address& a, const std::string& remote,
                                       const LiveHTTP& hc, std::string_view token) {
  // If open fails, conn's destructor closes the socket and joins the thread.
  auto conn = std::make_unique<wsConn<Next>>(std::move(sock), remote, hc);
  if (auto st = conn->open(ctx, a, token, ProgressFrom(ctx).get()); !st) return errors::Fail(st.error());
  return std::unique_ptr<LiveConn>(std::move(conn));
}

}  // namespace

Result<std::unique_ptr<LiveConn>> DialLive(const Context& ctx, std::string_view url, const LiveHTTP& hc,
                                           std::string_view token) {
  auto a = parseAddress(url);
  if (!a) return errors::Fail(fmt::format("websocket: not a ws or wss address: {}", url));
  const std::string remote = JoinHostPort(a->host, a->port);
  // Without a dialer of the caller's, the socket comes the way REST requests go: through the
  // environment's proxy when one is set.
  auto sock = hc.Dial ? hc.Dial(ctx, "tcp", remote) : DialThroughProxy(ctx, a->tls ? "https" : "http", remote);
  if (!sock) return errors::Fail(sock.error());
  // The constructor can throw, for instance when ExtraCaPem does not parse or the thread cannot
  // start; callers get an error result instead.
  try {
    if (a->tls) return open<ssl::stream<tcp::socket>>(ctx, std::move(*sock), *a, remote, hc, token);
    return open<tcp::socket>(ctx, std::move(*sock), *a, remote, hc, token);
  } catch (const std::exception& e) {
    return errors::Fail(fmt::format("websocket: {}", e.what()));
  }
}

}  // namespace nuvrel::netdial
