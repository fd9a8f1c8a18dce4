/*
 * Keeps a live stream running beside the model and turns what it delivers into messages and
 * refresh commands. startLive builds the stream and two tasks: one stays inside the stream's Run
 * until it ends, the other waits for a single state or event and returns it as a message. Handling
 * that message builds the next waiting task, so the chain goes on until an ended message, which
 * starts none. The tasks hold shared pointers copied from the model, not the model itself; the
 * handlers alone write to it. stopLive cancels the context and waits for the run task's signal.
 */
#include "tui/core/live.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/status.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"

namespace nuvrel::tui {

namespace {

constexpr size_t liveLogMax = 4096;

// Counts a live task in the model's counter for as long as it runs.
class counted {
 public:
  explicit counted(std::shared_ptr<std::atomic<int32_t>> n) : n_(std::move(n)) { n_->fetch_add(1); }
  ~counted() { n_->fetch_sub(1); }
  // A copy would subtract a second time for one addition.
  counted(const counted&) = delete;
  counted& operator=(const counted&) = delete;

 private:
  // Shared, because the task can outlive the model and the destructor still has to reach the
  // counter.
  std::shared_ptr<std::atomic<int32_t>> n_;
};

// The model header has a type of the same name in the enclosing namespace. Inside this unnamed
// namespace the bare name finds this one; after it the bare name would be ambiguous.
struct replyAttn {
  term::Cmd (*onReplyToMe)(Model& m, int64_t thread, int64_t post) = nullptr;
  bool (*onRepliesTop)(Model& m) = nullptr;
  term::Cmd (*savedReplies)(Model& m) = nullptr;
};
// Made on the first call, so a registration finds it built however early it runs. The pointers
// stay null until then, which is why the callers test them.
replyAttn& replyAttnOf() {
  static replyAttn a;
  return a;
}

term::Cmd replyToMe(Model& m, int64_t thread, int64_t post) {
  return replyAttnOf().onReplyToMe ? replyAttnOf().onReplyToMe(m, thread, post) : term::Cmd{};
}

term::Cmd savedReplies(Model& m) { return replyAttnOf().savedReplies ? replyAttnOf().savedReplies(m) : term::Cmd{}; }

std::function<term::Cmd(Model&, const client::Event&)>& modEvents() {
  static std::function<term::Cmd(Model&, const client::Event&)> fn;
  return fn;
}

std::vector<term::Cmd> eventCmds(Model& m, const client::Event& ev) {
  // A registered handler takes these two kinds over completely; their branches in the visit below
  // serve when none is registered.
  if (const auto& mod = modEvents();
      mod && (std::holds_alternative<client::PostModerated>(ev) || std::holds_alternative<client::ModNotice>(ev))) {
    return {mod(m, ev)};
  }
  using namespace client;
  return std::visit(
      [&](const auto& e) -> std::vector<term::Cmd> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ThreadCreated>) {
          return {liveLists(m, false), liveNuvrels(m), refreshUnread(m), refreshActs(m)};
        } else if constexpr (std::is_same_v<E, PostCreated>) {
          std::vector<term::Cmd> out{liveLists(m, false), liveNuvrels(m), refreshThread(m, e.ThreadID), refreshUnread(m),
                                     refreshActs(m)};
          if (e.ReplyToMe) out.push_back(replyToMe(m, e.ThreadID, e.PostID));
          return out;
        } else if constexpr (std::is_same_v<E, PostEdited>) {
          return {liveLists(m, false), refreshThread(m, e.ThreadID)};
        } else if constexpr (std::is_same_v<E, PostDeleted>) {
          return {liveLists(m, false), liveNuvrels(m), refreshThread(m, e.ThreadID), refreshActs(m)};
        } else if constexpr (std::is_same_v<E, PostModerated>) {
          return {liveLists(m, false), refreshThread(m, e.ThreadID)};
        } else if constexpr (std::is_same_v<E, ModNotice>) {
          return {refreshNotices(m)};
        } else if constexpr (std::is_same_v<E, DMMessage>) {
          // A message in conversation 7 refreshes the key "conv:7" beside the mailbox and the
          // unread counts.
          return {refreshKey(m, "mail"), refreshKey(m, "conv:" + std::to_string(e.ConversationID)), refreshUnread(m)};
        } else if constexpr (std::is_same_v<E, Presence>) {
          return {refreshWho(m)};
        } else {
          // Every kind not named above lands here, so a newly added event compiles without a
          // branch and costs a wide refresh.
          return {refreshVisible(m, true), cmdTaxonomy(m)};
        }
      },
      ev);
}

// The post change the event announces; empty for the other kinds.
std::string changeOf(const client::Event& ev) {
  using namespace client;
  // A new thread counts as a written post, through the id of its post.
  if (const auto* e = std::get_if<ThreadCreated>(&ev)) return postFact(postChange::written, e->PostID);
  if (const auto* e = std::get_if<PostCreated>(&ev)) return postFact(postChange::written, e->PostID);
  if (const auto* e = std::get_if<PostEdited>(&ev)) return postFact(postChange::edited, e->PostID);
  if (const auto* e = std::get_if<PostDeleted>(&ev)) return postFact(postChange::hidden, e->PostID);
  return {};
}

}  // namespace

void registerModEvents(std::function<term::Cmd(Model& m, const client::Event& ev)> fn) { modEvents() = std::move(fn); }

void registerReplyAttn(term::Cmd (*onReplyToMe)(Model& m, int64_t thread, int64_t post), bool (*onRepliesTop)(Model& m),
                       term::Cmd (*savedReplies)(Model& m)) {
  replyAttnOf() = {.onReplyToMe = onReplyToMe, .onRepliesTop = onRepliesTop, .savedReplies = savedReplies};
}

bool repliesOnTop(Model& m) { return replyAttnOf().onRepliesTop && replyAttnOf().onRepliesTop(m); }

// Watches both queues and the context with one counter, then loops: note the counter, look at the
// sources, sleep until the counter differs from the note.
term::Msg waitLive(client::LiveQueue<client::LiveState>& states, client::LiveQueue<client::Event>& events,
                   const Context& c, const std::function<client::LiveState()>& current) {
  struct bell {
    std::mutex mu;
    std::condition_variable cv;
    uint64_t rung = 0;
    void ring() {
      std::lock_guard l(mu);
      ++rung;
      cv.notify_all();
    }
  };
  // The callbacks share ownership, so the bell exists for as long as one of them does. They are
  // set before the first look, so nothing that arrives after that look goes unheard.
  auto b = std::make_shared<bell>();
  auto onState = states.Watch([b] { b->ring(); });
  auto onEvent = events.Watch([b] { b->ring(); });
  auto onCancel = c.OnCancel([b] { b->ring(); });
  for (;;) {
    uint64_t seen = 0;
    {
      std::lock_guard l(b->mu);
      // Noted before the queues are tried. If it is 3 and an event arrives just after TryRecv
      // found nothing, ring makes it 4 and the wait below returns at once; noted later, that ring
      // would be slept through.
      seen = b->rung;
    }
    // States go before events when both are ready, and both are tried before the end check, so an
    // item found here is delivered even if the context is already done.
    if (auto st = states.TryRecv()) return liveStateMsg{std::move(*st)};
    if (auto ev = events.TryRecv()) return liveEventMsg{std::move(*ev), false};
    if (c.Done() || states.Closed() || events.Closed()) return liveEndedMsg{current()};
    std::unique_lock l(b->mu);
    auto rang = [&] { return b->rung != seen; };
    if (auto d = c.Deadline()) {
      // Returns at the deadline even if nothing rang; the loop then asks the context again.
      b->cv.wait_until(l, *d, rang);
    } else {
      b->cv.wait(l, rang);
    }
  }
}

void oneShot::close() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock, so a waiter cannot test the flag, miss the change and then sleep through
    // the notification.
    closed_ = true;
  }
  cv_.notify_all();
}

bool oneShot::waitFor(std::chrono::steady_clock::duration d) {
  std::unique_lock lock(mu_);
  // Returns at once if already closed, and false if the time runs out first.
  return cv_.wait_for(lock, d, [&] { return closed_; });
}

term::Cmd startLive(Model& m) {
  auto c = std::dynamic_pointer_cast<client::Client>(m.d.API);
  if (!m.d.Live || m.live || !c) return {};
  client::LiveOptions o;
  o.Client = c;
  if (m.d.Layer && m.d.Layer->Cache) o.Store = client::PositionStoreOf(m.d.Layer->Cache);
  if (m.d.LiveTune) m.d.LiveTune(o);
  // A child context, so stopLive can end the stream without cancelling the model's other work. It,
  // the stream and the signal must be set before the commands below are built, since those copy
  // them at that moment.
  m.liveCtx = ctx(m.d).WithCancel();
  m.liveCancel = [lc = m.liveCtx] { lc.Cancel(); };
  m.live = std::make_shared<client::Live>(std::move(o));
  m.liveDone = std::make_shared<oneShot>();
  m.liveRunning = m.livePumping = true;
  // The first event after a restart is the last one before it: what the saved replies hold is
  // taken in before the pump hands over anything.
  return join({runLiveCmd(m), term::Sequence({savedReplies(m), pumpCmd(m)})});
}

term::Cmd runLiveCmd(Model& m) {
  return [started = m.liveStarted, blocked = m.liveBlocked, wake = m.d.LiveWake, live = m.live, c = m.liveCtx,
          done = m.liveDone]() -> term::Msg {
    started->store(true);
    counted busy(blocked);
    if (wake) wake();
    Error err = live->Run(c);
    // Closed here and not in the message's handler, so stopLive is released even if no further
    // message is handled.
    done->close();
    return liveRunMsg{std::move(err)};
  };
}

term::Cmd pumpCmd(Model& m) {
  if (!m.live) return {};
  return [blocked = m.liveBlocked, wake = m.d.LiveWake, live = m.live, c = m.liveCtx]() -> term::Msg {
    // Counted before the wake call, so whoever is woken already sees this task in the number.
    counted busy(blocked);
    if (wake) wake();
    return waitLive(live->State(), live->Events(), c, [&live] { return live->Current(); });
  };
}

term::Cmd onLiveStateMsg(Model& m, const liveStateMsg& msg) {
  term::Cmd next = pumpCmd(m);
  return join({std::move(next), onLiveState(m, msg.st.Status, msg.st.Err)});
}

term::Cmd onLiveEventMsg(Model& m, const liveEventMsg& msg) {
  // It took no pump's place; starting one here would leave two running side by side.
  if (msg.injected) return onLiveEvent(m, msg.ev);
  term::Cmd next = pumpCmd(m);
  return join({std::move(next), onLiveEvent(m, msg.ev)});
}

void onLiveEnded(Model& m, const liveEndedMsg& msg) {
  m.livePumping = false;
  m.liveStatus = msg.st.Status;
}

void onLiveRunMsg(Model& m, const liveRunMsg& msg) { onLiveRun(m, msg.err); }

term::Cmd onLiveState(Model& m, client::LiveStatus status, const Error& err) {
  using client::LiveStatus;
  // The previous status decides: Reconnecting reported twice refreshes the notices once, and Live
  // triggers the reload after Reconnecting but not after another status.
  LiveStatus prev = std::exchange(m.liveStatus, status);
  if (err) refusalLine(m, err);
  if (status == LiveStatus::Reconnecting && prev != LiveStatus::Reconnecting) {
    return refreshNotices(m);
  }
  if (status == LiveStatus::Live && prev == LiveStatus::Reconnecting) {
    // The board is back: what the reader could not load meanwhile is asked again.
    term::Cmd reader = m.reader ? m.reader.ability()->reloadFailed(m) : term::Cmd{};
    return join({refreshWho(m), refreshActs(m), refreshUnread(m), std::move(reader)});
  }
  return {};
}

void onLiveRun(Model& m, const Error& err) {
  m.liveRunning = false;
  if (err) refusalLine(m, err);
  // The flag lets the status line be set once, however many runs end this way.
  if (errors::as<client::AuthError>(err) && !m.liveFailed) {
    m.liveFailed = true;
    m.status = {statusError, "Live updates stopped. Please restart nuvrel."};
  }
}

term::Cmd onLiveEvent(Model& m, const client::Event& ev) {
  if (int64_t id = client::EventID(ev); id > 0) {
    // Ids 5, 9, 7 leave 9 here, while the log keeps all three in order of arrival. Once the log is
    // full, this value still advances.
    m.liveSeen = std::max(m.liveSeen, id);
    if (m.liveLog.size() < liveLogMax) m.liveLog.push_back(id);
  }
  // A named local, so it is still alive while the return expression builds the refreshes.
  asksFor pace(m, changeOf(ev), true);
  return join(eventCmds(m, ev));
}

std::string liveLabel(const Model& m) {
  // The stream's own status goes first, so reconnecting is shown even when the model is marked
  // offline.
  if (m.live && m.liveStatus == client::LiveStatus::Reconnecting) return "reconnecting…";
  if (m.live && m.liveStatus == client::LiveStatus::Offline) return "offline";
  if (m.offline) return "offline";
  return "";
}

void stopLive(Model& m, std::chrono::steady_clock::duration limit) {
  if (m.liveCancel) m.liveCancel();
  // A run task that has not started will not have closed the signal, and waiting would use up the
  // whole limit. The pump is not waited for.
  if (m.liveStarted->load() && m.liveDone) m.liveDone->waitFor(limit);
}

}  // namespace nuvrel::tui
