// The inside of Live, shared by live*.cpp. Every field but the state and the started flag is used
// by Run's task alone.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "client/client.hpp"
#include "client/live.hpp"

namespace nuvrel::client {

inline constexpr std::size_t liveReadLimit = 65536;

extern const char* const errUnexpectedFrame;  // "live: unexpected frame from server"

// How one connection ended, for Run.
struct sessionResult {
  Error err;         // why it ended
  Error fatal;       // Run ends with it
  bool now = false;  // reconnect at once
  Duration wait{};   // the board's requested wait
  Duration liveFor{};
};

// The connection context: cancelled with a cause by the reader, the pinger or a full inbox.
class connScope {
 public:
  explicit connScope(const Context& parent) : ctx(parent.WithCancel()) {}
  // The first cause wins; a cancellation after the context ended keeps none.
  void cancel(const Error& cause) {
    {
      std::lock_guard lock(mu_);
      if (!ctx.Done() && !cause_) cause_ = cause;
    }
    ctx.Cancel();
  }
  Error cause() const {
    std::lock_guard lock(mu_);
    return cause_;
  }
  const Context ctx;

 private:
  mutable std::mutex mu_;
  Error cause_;
};

struct Live::impl {
  std::shared_ptr<Client> c;
  LiveOptions o;
  std::string wsURL;
  std::string host;  // of the base address, without port
  Error initErr;

  LiveQueue<Event> events{0};
  LiveQueue<LiveState> states{16};
  mutable std::mutex stateMu;
  LiveState state;
  std::atomic<bool> started{false};

  int64_t pos = 0;
  bool havePos = false;
  int64_t prev = 0;
  int64_t safe = 0;
  int64_t persisted = 0;
  bool havePers = false;
  std::optional<Clock::TimePoint> lastFlush;
  int strikes = 0;
  int64_t high = 0;

  explicit impl(LiveOptions opts);
  Error run(const Context& ctx);
  void emit(LiveStatus s, Error err);

  // live_session.cpp
  sessionResult session(const Context& ctx);
  Status reconcile(connScope& scope, int64_t h);
  Status catchUp(connScope& scope);
  Status handleFrame(connScope& scope, const EventFrame& f);
  Status confirmID(connScope& scope, int64_t id);
  Result<int64_t> logEnd(connScope& scope);
  Status deliver(connScope& scope, Event ev, int64_t id);
  Status resync(connScope& scope, int64_t to);

  // live_end.cpp
  Result<std::unique_ptr<netdial::LiveConn>> dial(const Context& ctx, const std::string& token);
  sessionResult sessionEnd(const Context& ctx, const connScope& scope, Error err, Duration liveFor,
                           const std::string& token);
  sessionResult dropped(const Context& ctx, const Error& err, Duration liveFor, const std::string& token);
  sessionResult dialFailed(const Context& ctx, const Error& err, Duration liveFor, const std::string& token);
  sessionResult loginFailed(const Context& ctx, const Error& err);
  sessionResult authStrike(const Context& ctx, const std::string& token, const Error& err, Duration liveFor);

  void flush();
  void flushMaybe();
  void flushNow();
};

// A 410 "resync_required" answer with the position to go on from.
std::optional<int64_t> resyncPoint(const Error& err);

}  // namespace nuvrel::client
