/*
 * Keeps a live connection going: Run enters a loop that plays one session after another, sleeping
 * a jittered, growing delay between them unless a session asks to go on at once. Construction
 * fills in defaults and only records a bad client or URL; the loop returns that error when it
 * starts. It ends on a fatal session result or a finished context, emits Offline before returning,
 * and then both queues close. The event position is read from the store before the first session
 * and saved after each one.
 */
#include "client/live.hpp"

#include <random>
#include <thread>

#include "client/live_impl.hpp"

namespace nuvrel::client {
namespace {

using namespace std::chrono_literals;

class realClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  Status Sleep(const Context& ctx, Duration d) override {
    // A zero or negative delay does not wait, but a finished context is still reported, so the
    // caller's loop can stop.
    if (d <= Duration::zero()) {
      if (ctx.Done()) return errors::Fail(ctx.Err());
      return {};
    }
    if (!ctx.WaitFor(std::chrono::duration_cast<Context::Clock::duration>(d))) return errors::Fail(ctx.Err());
    return {};
  }
};

std::function<double()> uniformRand() {
  // Generator and mutex sit behind shared pointers because std::function needs a copyable
  // callable; copies then draw from one sequence, one caller at a time.
  auto gen = std::make_shared<std::mt19937_64>(std::random_device{}());
  auto mu = std::make_shared<std::mutex>();
  return [gen, mu] {
    std::lock_guard lock(*mu);
    return std::uniform_real_distribution<double>(0.0, 1.0)(*gen);
  };
}

template <class T>
void orDefault(T& v, T fallback) {
  if (v <= T{}) v = fallback;
}

LiveOptions withDefaults(LiveOptions o) {
  if (!o.Clock) o.Clock = RealClock();
  if (!o.Rand) o.Rand = uniformRand();
  orDefault(o.BackoffMin, Duration(1s));
  // Runs after BackoffMin has its default. With a minimum of 90 s and no maximum, the maximum
  // becomes 90 s, not 60 s.
  if (o.BackoffMax < o.BackoffMin) o.BackoffMax = std::max(Duration(60s), o.BackoffMin);
  orDefault(o.StableAfter, Duration(30s));
  orDefault(o.Inbox, 512);
  orDefault(o.PongTimeout, Duration(10s));
  orDefault(o.HelloTimeout, Duration(10s));
  orDefault(o.CatchupLimit, 100);
  orDefault(o.PersistEvery, Duration(1s));
  if (!o.Dial) {
    o.Dial = [](const Context& ctx, const std::string& url, const std::string& token) {
      return netdial::DialLive(ctx, url, netdial::LiveHTTP{}, token);
    };
  }
  return o;
}

}  // namespace

const char* const errUnexpectedFrame = "live: unexpected frame from server";

std::shared_ptr<Clock> RealClock() {
  static const auto clock = std::make_shared<realClock>();
  return clock;
}

std::string_view String(LiveStatus s) {
  switch (s) {
    case LiveStatus::Connecting:
      return "connecting";
    case LiveStatus::Live:
      return "live";
    case LiveStatus::Reconnecting:
      return "reconnecting";
    case LiveStatus::Offline:
      return "offline";
  }
  return "unknown";
}

Duration liveDelay(Duration min, Duration max, int attempt, Duration requested, double rand) {
  Duration d = min;
  // Comparing with max / 2 before doubling keeps d from overflowing. With 1 s and 60 s, attempt 3
  // gives 8 s, and attempt 6 goes from 32 s straight to 60 s.
  for (int i = 0; i < attempt && d < max; ++i) d = d > max / 2 ? max : d * 2;
  d = std::min(d, max);
  const Duration half = d / 2;
  // Half is fixed and half random: 8 s with rand 0.5 waits 6 s. A longer requested wait replaces
  // this, capped at max.
  Duration wait = half + Duration(int64_t(rand * double(half.count())));
  if (requested > wait) wait = std::min(requested, max);
  return wait;
}

Duration clampKeepalive(int64_t seconds) {
  // Zero or less means 30 s; other values are held to 5 to 300 s, so 2 becomes 5.
  if (seconds <= 0) return 30s;
  return std::chrono::seconds(std::clamp<int64_t>(seconds, 5, 300));
}

Live::impl::impl(LiveOptions opts) : o(withDefaults(std::move(opts))) {
  c = o.Client;
  if (!c) {
    initErr = errors::New("live: no client");
    return;
  }
  const BaseURL& base = c->Base();
  std::string scheme = base.scheme;
  if (scheme == "https") {
    scheme = "wss";
  } else if (scheme == "http") {
    scheme = "ws";
    if (!isLoopbackHost(base.host)) initErr = errors::New("live: wss is required unless the host is loopback");
  } else {
    initErr = errors::New("live: unsupported server URL scheme");
  }
  wsURL = scheme + "://" + base.HostPort() + base.path + "/v1/live";
  host = base.host;
}

void Live::impl::emit(LiveStatus s, Error err) {
  LiveState st{s, std::move(err)};
  {
    std::lock_guard lock(stateMu);
    // Stored before it is queued, so whoever takes the state from the queue finds Current()
    // already up to date.
    state = st;
  }
  states.PutDropOldest(std::move(st));
}

Error Live::impl::run(const Context& ctx) {
  if (initErr) {
    emit(LiveStatus::Offline, initErr);
    return initErr;
  }
  if (o.Store) {
    if (auto [id, ok] = o.Store->LastEventID(); ok) {
      // Setting persisted along with safe makes flush a no-op until the position moves.
      pos = safe = prev = persisted = id;
      havePos = havePers = true;
    }
  }
  emit(LiveStatus::Connecting, {});
  int attempt = 0;
  for (;;) {
    sessionResult r = session(ctx);
    // Saved before the result is examined, so the exits below keep the session's progress too.
    flush();
    if (ctx.Done()) {
      emit(LiveStatus::Offline, {});
      return ctx.Err();
    }
    if (r.fatal) {
      emit(LiveStatus::Offline, r.fatal);
      return r.fatal;
    }
    // Only a long enough session resets the backoff; connections that drop early keep lengthening
    // it.
    if (r.liveFor >= o.StableAfter) {
      strikes = 0;
      attempt = 0;
    }
    emit(LiveStatus::Reconnecting, r.err);
    if (r.now) continue;
    const Duration wait = liveDelay(o.BackoffMin, o.BackoffMax, attempt, r.wait, o.Rand());
    if (!o.Clock->Sleep(ctx, wait)) {
      emit(LiveStatus::Offline, {});
      return ctx.Err();
    }
    // Counted after the sleep, so the first wait uses attempt 0: 0.5 to 1 s by default.
    ++attempt;
  }
}

void Live::impl::flush() {
  if (!o.Store || !havePos || (havePers && safe == persisted)) return;
  // If the store fails, persisted stays as it was and a later flush tries again.
  if (o.Store->SetLastEventID(safe)) {
    persisted = safe;
    havePers = true;
  }
}

void Live::impl::flushMaybe() {
  const auto now = o.Clock->Now();
  if (lastFlush && now - *lastFlush < o.PersistEvery) return;
  flush();
  // Set even when flush wrote nothing or failed, so retries through here are also spaced by
  // PersistEvery.
  lastFlush = now;
}

void Live::impl::flushNow() {
  // Clearing the time lets the next flushMaybe flush without waiting out the interval.
  lastFlush.reset();
  flush();
}

Live::Live(LiveOptions o) : p_(std::make_unique<impl>(std::move(o))) {}
Live::~Live() = default;

Error Live::Run(const Context& ctx) {
  // A second call returns before the closer exists, so it cannot close the queues of the run in
  // progress.
  if (p_->started.exchange(true)) return errors::New("live: Run was already called");
  struct closer {
    impl& p;
    ~closer() {
      p.events.Close();
      p.states.Close();
    }
  } closeQueues{*p_};
  return p_->run(ctx);
}

LiveQueue<Event>& Live::Events() { return p_->events; }
LiveQueue<LiveState>& Live::State() { return p_->states; }

LiveState Live::Current() const {
  std::lock_guard lock(p_->stateMu);
  return p_->state;
}

std::shared_ptr<Live> NewLive(LiveOptions o) { return std::make_shared<Live>(std::move(o)); }

}  // namespace nuvrel::client
