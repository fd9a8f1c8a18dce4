// One connection of the live stream: the hello, the reader and the pinger, reconciling and catching
// up, then the frames in order until the connection ends.
#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "client/errors.hpp"
#include "client/json.hpp"
#include "client/live_impl.hpp"

namespace nuvrel::client {
namespace {

// Runs one connection from sign-in to its end. The reader starts before the catch-up, so frames
// that arrive meanwhile wait in the inbox, and handleFrame drops those at or below pos that the
// pages already covered. Session, reader and pinger share one connScope: cancelling it stops all
// three, and its first cause becomes the reason reported. Events reach the consumer through
// deliver, which moves pos only after the consumer took the event.
struct hello {
  int64_t lastEventID = 0;
  Duration interval{};
};

// The first message, within the hello time limit; a late or wrong one ends the connection.
Result<hello> readHello(netdial::LiveConn& conn, const connScope& scope, Clock& clock, Duration limit) {
  // A child context, so that the time limit can end the read without cancelling the whole scope.
  const Context helloCtx = scope.ctx.WithCancel();
  std::atomic<bool> late{false};
  std::jthread timer([&] {
    if (clock.Sleep(helloCtx, limit)) {
      late = true;
      helloCtx.Cancel();
    }
  });
  auto msg = conn.Read(helloCtx);
  // Wakes the timer so that join does not wait out the limit. After the join late is final; a
  // hello that arrives just as the limit passes still counts as late.
  helloCtx.Cancel();
  timer.join();
  if (late) return errors::Fail(errors::Wrap(DeadlineExceeded, "live: no hello from server in time"));
  if (!msg) return errors::Fail(msg.error());
  if (!msg->text) return errors::Fail(errUnexpectedFrame);
  auto f = json::Decode<liveFrame>(msg->data);
  if (!f || f->Kind != "hello" || f->LastEventID < 0) return errors::Fail(errUnexpectedFrame);
  return hello{f->LastEventID, clampKeepalive(f->KeepaliveSeconds)};
}

// Reads frames into the inbox until the connection ends.
void readLoop(netdial::LiveConn& conn, connScope& scope, LiveQueue<liveFrame>& inbox) {
  for (;;) {
    auto msg = conn.Read(scope.ctx);
    if (!msg) return scope.cancel(msg.error());
    // Starts as a failure, so a binary message ends the connection like an undecodable one.
    Result<liveFrame> f = errors::Fail(errUnexpectedFrame);
    if (msg->text) f = json::Decode<liveFrame>(msg->data);
    if (!f || f->Kind == "resync_required") return scope.cancel(errors::New(errUnexpectedFrame));
    // Must not wait, or a slow consumer would stall the reading of the socket. Dropped events are
    // not lost: they lie above pos, and the next catch-up reads them.
    if (!inbox.TryPut(std::move(*f))) {
      return scope.cancel(errors::New("live: consumer too slow, connection dropped"));
    }
  }
}

// Pings every interval; an unanswered ping ends the connection.
void pingLoop(netdial::LiveConn& conn, connScope& scope, Clock& clock, Duration interval, Duration pongTimeout) {
  const Error noPong = errors::New("live: no answer to ping");
  while (clock.Sleep(scope.ctx, interval)) {
    const Context pongCtx = scope.ctx.WithCancel();
    // Shared with the callback, which may still run for a late pong after this round is over.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // A ping that cannot be sent (a peer that has just closed) is waited for like an unanswered one:
    // the reader is about to report why, and that reason (a close code) must win over ours.
    static_cast<void>(conn.Ping([answered, pongCtx] {
      *answered = true;
      pongCtx.Cancel();
    }));
    // The result is not needed: a pong cuts the sleep short through pongCtx, and the flag tells
    // that from a timeout.
    clock.Sleep(pongCtx, pongTimeout);
    if (scope.ctx.Done()) return;
    if (!*answered) return scope.cancel(noPong);
  }
}

}  // namespace

std::optional<int64_t> resyncPoint(const Error& err) {
  const APIError* api = AsAPIError(err);
  if (api == nullptr || api->Status != 410 || api->Code != "resync_required" || api->LastEventID < 0) {
    return std::nullopt;
  }
  return api->LastEventID;
}

sessionResult Live::impl::session(const Context& ctx) {
  std::string token = c->token();
  if (token.empty()) {
    auto fresh = c->relogin(ctx, "");
    if (!fresh) return loginFailed(ctx, fresh.error());
    token = std::move(*fresh);
  }
  auto conn = dial(ctx, token);
  if (!conn) return dialFailed(ctx, conn.error(), {}, token);

  connScope scope(ctx);
  std::jthread reader, pinger;
  // Declared last, so it runs before the threads, scope and connection it refers to are destroyed.
  // Cancelling and closing come first because the joins wait for loops that end only then.
  struct cleanup {
    connScope& scope;
    netdial::LiveConn& conn;
    std::jthread& reader;
    std::jthread& pinger;
    ~cleanup() {
      scope.ctx.Cancel();
      conn.Close();
      if (reader.joinable()) reader.join();
      if (pinger.joinable()) pinger.join();
    }
  } done{scope, **conn, reader, pinger};

  (*conn)->SetReadLimit(liveReadLimit);
  auto h = readHello(**conn, scope, *o.Clock, o.HelloTimeout);
  // Goes to dropped directly: no reader or pinger has run yet, so the scope holds no cause.
  if (!h) return dropped(ctx, h.error(), {}, token);
  const Duration interval = o.KeepaliveOverride >= Duration(1) ? o.KeepaliveOverride : h->interval;

  auto inbox = std::make_shared<LiveQueue<liveFrame>>(std::size_t(o.Inbox));
  netdial::LiveConn& wc = **conn;
  reader = std::jthread([&wc, &scope, inbox] { readLoop(wc, scope, *inbox); });
  pinger = std::jthread(
      [&wc, &scope, clock = o.Clock, interval, pong = o.PongTimeout] { pingLoop(wc, scope, *clock, interval, pong); });

  if (auto st = reconcile(scope, h->lastEventID); !st) return sessionEnd(ctx, scope, st.error(), {}, token);
  if (auto st = catchUp(scope); !st) return sessionEnd(ctx, scope, st.error(), {}, token);
  // The pages may not carry the position past the log's own end: a NextSince of 600 with high at
  // 500 ends the connection.
  if (high < pos) return sessionEnd(ctx, scope, errors::New(errUnexpectedFrame), {}, token);

  flushNow();
  // Counted from after the catch-up; earlier ends report zero and so cannot clear a strike.
  const auto liveSince = o.Clock->Now();
  emit(LiveStatus::Live, {});
  auto liveFor = [&] { return Duration(o.Clock->Now() - liveSince); };
  while (auto f = inbox->Recv(scope.ctx)) {
    // Presence passes id 0, which leaves the position alone. Frames still queued when the scope
    // ends fail in Send and do not move it either.
    Status st = f->Kind == "presence" ? deliver(scope, Presence{std::move(f->On), std::move(f->Off)}, 0)
                                      : handleFrame(scope, *f);
    if (!st) return sessionEnd(ctx, scope, st.error(), liveFor(), token);
  }
  return sessionEnd(ctx, scope, {}, liveFor(), token);
}

Status Live::impl::reconcile(connScope& scope, int64_t h) {
  // Without a position the stream starts at the hello's end, so older events are not delivered.
  if (!havePos) {
    pos = safe = prev = h;
    havePos = true;
    return {};
  }
  if (pos <= h) return {};
  // The hello lies behind pos, so the log is asked again. With pos 120 and a hello of 100, an end
  // of 130 keeps pos, while an end of 90 resyncs to 90.
  auto end = logEnd(scope);
  if (!end) return errors::Fail(end.error());
  if (*end < pos) return resync(scope, *end);
  high = std::max(high, *end);
  return {};
}

Status Live::impl::resync(connScope& scope, int64_t to) {
  // Sent before the position moves: if the consumer does not take it, pos stays and the resync is
  // not silently skipped.
  if (auto st = deliver(scope, ResyncAll{to}, -1); !st) return st;
  // Plain assignment, because the position may have to go down, and high with it.
  pos = safe = prev = high = to;
  flushNow();
  return {};
}

Status Live::impl::catchUp(connScope& scope) {
  int resyncs = 0;
  for (;;) {
    const int64_t since = pos;
    auto page = c->Events(scope.ctx, since, o.CatchupLimit);
    if (!page) {
      auto to = resyncPoint(page.error());
      // Three resyncs are followed in one catch-up; a fourth such answer ends the connection.
      if (!to || resyncs >= 3) return errors::Fail(page.error());
      if (auto st = resync(scope, *to); !st) return st;
      ++resyncs;
      continue;
    }
    high = std::max(high, page->LastEventID);
    for (const EventFrame& f : page->Events) {
      if (auto st = handleFrame(scope, f); !st) return st;
    }
    pos = std::max(pos, page->NextSince);
    // Stops when a page promises more but did not move pos, which would repeat the same read
    // forever.
    if (!page->HasMore || pos <= since) return {};
  }
}

Status Live::impl::handleFrame(connScope& scope, const EventFrame& f) {
  if (f.EventID <= pos) return {};
  // A far jump must be confirmed by the log before it can move pos: with high at 5000, id 6000
  // passes and 6001 is checked.
  if (f.EventID - high > 1000) {
    if (auto st = confirmID(scope, f.EventID); !st) return st;
  }
  auto ev = EventOf(f);
  if (!ev) {
    // Skipped frames still move pos, so they are not read again.
    pos = f.EventID;
    return {};
  }
  return deliver(scope, std::move(*ev), f.EventID);
}

Status Live::impl::confirmID(connScope& scope, int64_t id) {
  auto end = logEnd(scope);
  if (!end) return errors::Fail(end.error());
  high = std::max(high, *end);
  if (high < id) return errors::Fail(errUnexpectedFrame);
  return {};
}

Result<int64_t> Live::impl::logEnd(connScope& scope) {
  // One event is enough, as only LastEventID is used; a resync answer names a position as well.
  auto page = c->Events(scope.ctx, pos, 1);
  if (page) return page->LastEventID;
  if (auto to = resyncPoint(page.error())) return *to;
  return errors::Fail(page.error());
}

Status Live::impl::deliver(connScope& scope, Event ev, int64_t id) {
  if (auto sent = events.Send(scope.ctx, std::move(ev)); !sent) {
    if (Error cause = scope.cause()) return errors::Fail(cause);
    return errors::Fail(scope.ctx.Err());
  }
  if (id > 0) {
    pos = std::max(pos, id);
    // Trails by one event, since a taken event may not be handled yet: after 5, 6 and 7, prev is 7
    // and safe is 6.
    safe = prev;
    prev = id;
    flushMaybe();
  }
  return {};
}

}  // namespace nuvrel::client
