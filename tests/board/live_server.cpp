// The WebSocket sessions of the board's live stream (the third file that includes Beast): a request
// the routes accepted as an upgrade is handed here with its stream.
#include <sys/socket.h>

#include <deque>
#include <functional>
#include <mutex>

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "board/server_session.hpp"

namespace nuvrel::testboard::detail {
namespace {

namespace websocket = beast::websocket;

template <class Stream>
class liveSession final : public LiveSocket, public std::enable_shared_from_this<liveSession<Stream>> {
 public:
  explicit liveSession(Stream stream) : ws_(std::move(stream)) {}

  void Start(http::request<http::string_body> req, LiveUpgrade opened) {
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = std::chrono::seconds(10);
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    ws_.set_option(limits);
    req_ = std::move(req);
    ws_.async_accept(req_, [self = this->shared_from_this(), opened = std::move(opened)](error_code ec) {
      if (ec) return self->ended();
      opened(self);
      // Posted, so that a GoSilent from `opened` takes effect before the first read.
      self->post([](liveSession& s) { s.read(); });
    });
  }

  void Send(std::string data, bool binary) override {
    post([data = std::move(data), binary](liveSession& s) {
      s.out_.push_back({std::move(data), binary, 0, {}});
      s.writeNext();
    });
  }

  void CloseWith(int code, std::string reason) override {
    post([code, reason = std::move(reason)](liveSession& s) {
      s.out_.push_back({{}, false, code, reason});
      s.writeNext();
    });
  }

  void CloseThenReset(int code, std::string reason) override {
    post([code, reason = std::move(reason)](liveSession& s) {
      s.out_.push_back({{}, false, code, reason, true});
      s.writeNext();
    });
  }

  void Cut() override {
    post([](liveSession& s) { s.cut(); });
  }

  void GoSilent() override {
    post([](liveSession& s) { s.silent_ = true; });
  }

 private:
  struct outgoing {
    std::string data;
    bool binary = false;
    int closeCode = 0;  // not 0: the closing handshake instead of a message
    std::string reason;
    bool reset = false;  // with closeCode: the bare close frame, then a reset
  };

  // Runs calls on the connection's thread in the order they were made, whatever thread made them. A
  // plain post would not keep it: an io_context of one thread holds a post made inside a running
  // handler (the hello, queued when the accept completes) back until that handler returns, behind a
  // post another thread made meanwhile (an event emitted the moment the socket was registered).
  void post(std::function<void(liveSession&)> fn) {
    {
      std::lock_guard lock(inboxMu_);
      inbox_.push_back(std::move(fn));
    }
    asio::post(ws_.get_executor(), [self = this->shared_from_this()] { self->runInbox(); });
  }

  void runInbox() {
    std::deque<std::function<void(liveSession&)>> calls;
    {
      std::lock_guard lock(inboxMu_);
      calls.swap(inbox_);
    }
    for (auto& fn : calls) fn(*this);
  }

  tcp::socket& socket() { return beast::get_lowest_layer(ws_); }

  // Reading answers the client's pings; a silent session reads the raw socket instead, so they go
  // unanswered while the end of the connection is still seen.
  void read() {
    if (silent_) {
      socket().async_read_some(asio::buffer(raw_), [self = this->shared_from_this()](error_code ec, std::size_t) {
        if (ec) return self->ended();
        self->read();
      });
      return;
    }
    ws_.async_read(in_, [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (ec) return self->ended();
      self->in_.consume(self->in_.size());
      self->read();
    });
  }

  // The message being written leaves the queue and belongs to its completion: a cut meanwhile drops only
  // what has not started, and the completion finds what it began with.
  void writeNext() {
    if (writing_ || out_.empty() || done_) return;
    if (silent_) return out_.clear();
    writing_ = true;
    auto next = std::make_shared<outgoing>(std::move(out_.front()));
    out_.pop_front();
    auto self = this->shared_from_this();
    if (next->closeCode != 0 && next->reset) {
      // The frame is written below Beast, which would otherwise wait for the client's answer.
      frame_ = closeFrame(next->closeCode, next->reason);
      asio::async_write(ws_.next_layer(), asio::buffer(frame_), [self](error_code, std::size_t) {
        self->writing_ = false;
        linger hard{1, 0};
        ::setsockopt(self->socket().native_handle(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        self->cut();
      });
      return;
    }
    if (next->closeCode != 0) {
      websocket::close_reason why(static_cast<websocket::close_code>(next->closeCode), next->reason);
      ws_.async_close(why, [self](error_code) {
        self->writing_ = false;
        self->cut();
      });
      return;
    }
    ws_.binary(next->binary);
    ws_.async_write(asio::buffer(next->data), [self, next](error_code ec, std::size_t) {
      self->writing_ = false;
      if (ec) return self->cut();
      self->writeNext();
    });
  }

  // An unmasked close frame (a server's), its reason cut to fit a control frame.
  static std::string closeFrame(int code, std::string_view reason) {
    reason = reason.substr(0, 123);
    std::string f{static_cast<char>(0x88), static_cast<char>(2 + reason.size()), static_cast<char>((code >> 8) & 0xFF),
                  static_cast<char>(code & 0xFF)};
    f.append(reason);
    return f;
  }

  void cut() {
    done_ = true;
    out_.clear();
    error_code ignored;
    socket().close(ignored);
  }

  void ended() {
    cut();
    if (onClose) std::exchange(onClose, nullptr)();
  }

  websocket::stream<Stream> ws_;
  http::request<http::string_body> req_;
  beast::flat_buffer in_;
  std::array<char, 4096> raw_{};
  std::deque<outgoing> out_;
  std::string frame_;
  bool writing_ = false;
  bool silent_ = false;
  bool done_ = false;
  std::mutex inboxMu_;
  std::deque<std::function<void(liveSession&)>> inbox_;
};

}  // namespace

template <class Stream>
void StartLiveSession(Stream stream, http::request<http::string_body> req, LiveUpgrade opened) {
  std::make_shared<liveSession<Stream>>(std::move(stream))->Start(std::move(req), std::move(opened));
}

template void StartLiveSession<tcp::socket>(tcp::socket, http::request<http::string_body>, LiveUpgrade);
template void StartLiveSession<asio::ssl::stream<tcp::socket>>(asio::ssl::stream<tcp::socket>,
                                                               http::request<http::string_body>, LiveUpgrade);

}  // namespace nuvrel::testboard::detail
