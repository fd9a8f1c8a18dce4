// The live event stream: one WebSocket to <base>/v1/live at a time, resumed from the last event
// handled, gaps filled through the catch-up read (Client::Events), events handed in order to one
// consumer. It reconnects by itself with jittered, growing waits, signs in again once when its token
// is refused, and stops only when its context ends or the board refuses the device.
//
//   auto live = client::NewLive({.Client = c, .Store = client::PositionStoreOf(cache)});
//   std::jthread task([&] { live->Run(ctx); });
//   while (auto ev = live->Events().Recv()) ...
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/events.hpp"
#include "client/live_queue.hpp"
#include "netdial/live.hpp"

namespace nuvrel::client {

class Client;

using Duration = std::chrono::nanoseconds;

// The stream's time source; tests give one they move by hand.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  // Succeeds after d; fails with the context's error when it ends first.
  virtual Status Sleep(const Context& ctx, Duration d) = 0;
};

// The system's steady clock.
std::shared_ptr<Clock> RealClock();

// Where the stream position survives restarts (the cache).
class PositionStore {
 public:
  virtual ~PositionStore() = default;
  virtual std::pair<int64_t, bool> LastEventID() = 0;
  virtual Status SetLastEventID(int64_t id) = 0;
};

// A PositionStore over anything that has the two operations (the cache store).
template <class S>
std::shared_ptr<PositionStore> PositionStoreOf(std::shared_ptr<S> s) {
  struct adapter final : PositionStore {
    explicit adapter(std::shared_ptr<S> s) : s(std::move(s)) {}
    std::pair<int64_t, bool> LastEventID() override { return s->LastEventID(); }
    Status SetLastEventID(int64_t id) override { return s->SetLastEventID(id); }
    std::shared_ptr<S> s;
  };
  if (!s) return nullptr;
  return std::make_shared<adapter>(std::move(s));
}

enum class LiveStatus : int { Connecting = 1, Live = 2, Reconnecting = 3, Offline = 4 };

// "connecting", "live", "reconnecting", "offline"; "unknown" for any other value.
std::string_view String(LiveStatus s);

struct LiveState {
  LiveStatus Status{};  // 0: no state yet
  Error Err;
};

// Opens one WebSocket: the address and the token. Tests give their own; absent, netdial::DialLive
// over the default dialer and the system's certificate store.
using LiveDialFunc =
    std::function<Result<std::unique_ptr<netdial::LiveConn>>(const Context&, const std::string&, const std::string&)>;

// A zero or negative value takes the default.
struct LiveOptions {
  std::shared_ptr<client::Client> Client;
  std::shared_ptr<PositionStore> Store;  // absent: the position lives in memory only
  std::shared_ptr<client::Clock> Clock;  // absent: RealClock()
  std::function<double()> Rand;          // [0, 1); absent: a uniform random source
  Duration BackoffMin{};                 // 1 s
  Duration BackoffMax{};                 // 60 s; below BackoffMin: 60 s, or BackoffMin when above 60 s
  Duration StableAfter{};                // 30 s
  int Inbox = 0;                         // 512
  Duration PongTimeout{};                // 10 s
  Duration KeepaliveOverride{};          // 0: the board's interval
  Duration HelloTimeout{};               // 10 s
  int CatchupLimit = 0;                  // 100
  Duration PersistEvery{};               // 1 s
  LiveDialFunc Dial;
};

class Live {
 public:
  // Never fails: a fault is held for Run.
  explicit Live(LiveOptions o);
  ~Live();
  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;

  // Runs until ctx ends or a fatal error; returns the context's error, the fatal error (an
  // AuthError when the board refuses the device) or the fault found when building. Once only.
  // Both queues are closed when it returns, events first.
  Error Run(const Context& ctx);

  LiveQueue<Event>& Events();
  LiveQueue<LiveState>& State();
  // The latest state; any thread.
  LiveState Current() const;

  struct impl;

 private:
  std::unique_ptr<impl> p_;
};

std::shared_ptr<Live> NewLive(LiveOptions o);

// The wait before reconnecting after `attempt` failed connections, given the board's requested wait
// and a random number in [0, 1).
Duration liveDelay(Duration min, Duration max, int attempt, Duration requested, double rand);
// The ping interval for the hello's "keepalive_seconds".
Duration clampKeepalive(int64_t seconds);

}  // namespace nuvrel::client
