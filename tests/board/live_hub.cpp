/*
 * Keeps a log of events and pushes them to the open WebSocket connections, while Events serves the
 * same log in pages to clients that catch up. Upgrade accepts a connection and leaves callbacks on
 * it that register it through opened and take it off through closed. The log, the connection list
 * and the settings for new connections share one mutex; methods ending in Locked expect the caller
 * to hold it. Connections are held weakly, so the hub does not keep a socket alive.
 */
#include "board/live_hub.hpp"

#include <algorithm>

#include "board/router.hpp"
#include "board/state.hpp"

namespace nuvrel::testboard {

std::shared_ptr<LiveHub> NewLiveHub() {
  auto hub = std::make_shared<LiveHub>();
  // Weak, so the hub does not keep itself alive; Upgrade copies it into callbacks that may outlive
  // the hub.
  hub->self_ = hub;
  return hub;
}

void LiveHub::SetKeepalive(std::optional<int64_t> seconds) {
  std::lock_guard lock(mu_);
  keepalive_ = seconds;
}

void LiveHub::SetHello(std::optional<std::string> raw) {
  std::lock_guard lock(mu_);
  hello_ = std::move(raw);
}

void LiveHub::SetSilent(bool silent) {
  std::lock_guard lock(mu_);
  silent_ = silent;
}

// The event as one member receives it: "reply_to" names whose post it answers and becomes that
// member's "reply_to_me".
LiveHub::json LiveHub::wireFor(const json& event, std::string_view handle) {
  if (!event.contains("reply_to")) return event;
  json out = event;
  // For a reply to "ana", her connections get "reply_to_me": true and the others get neither key.
  // A connection without a handle is not taken for the addressee, even when "reply_to" is empty.
  const bool mine = !handle.empty() && out["reply_to"].is_string() && out["reply_to"].get<std::string>() == handle;
  out.erase("reply_to");
  if (mine) out["reply_to_me"] = true;
  return out;
}

int64_t LiveHub::appendLocked(json event) {
  if (!event.contains("event_id")) event["event_id"] = last_ + 1;
  for (const char* key : {"author", "author_class"}) {
    if (!event.contains(key)) event[key] = key == std::string_view("author") ? "ana" : "member";
  }
  if (!event.contains("is_bot")) event["is_bot"] = false;
  if (!event.contains("created_at")) event["created_at"] = 1700000000000 + int64_t(log_.size());
  const int64_t id = event["event_id"].get<int64_t>();
  // A given id can push the counter ahead but not pull it back: after an event with id 9 the next
  // is 10, even if one with id 3 was added in between.
  last_ = std::max(last_, id);
  log_.push_back(std::move(event));
  return id;
}

int64_t LiveHub::Emit(json event) {
  std::lock_guard lock(mu_);
  const int64_t id = appendLocked(std::move(event));
  for (const auto& c : conns_) {
    if (auto s = c.sock.lock(); s && !c.silent) s->Send(wireFor(log_.back(), c.handle).dump());
  }
  return id;
}

std::vector<int64_t> LiveHub::EmitBurst(int n, int sendFirst) {
  std::lock_guard lock(mu_);
  std::vector<int64_t> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(appendLocked({{"kind", "post_created"}, {"thread_id", 1}, {"post_id", last_ + 1}}));
    if (sendFirst < 0 || i < sendFirst) broadcastLocked(log_.back().dump());
  }
  // EmitBurst(5, 2) logs five events, hands two to the sockets and then cuts them, so the other
  // three can be had only through Events.
  if (sendFirst >= 0 && sendFirst < n) {
    for (auto& s : socketsLocked()) s->Cut();
  }
  return ids;
}

void LiveHub::ResetLog(int64_t last) {
  std::lock_guard lock(mu_);
  log_.clear();
  last_ = last;
  forgotten_ = 0;
}

void LiveHub::Forget(int64_t id) {
  std::lock_guard lock(mu_);
  // Forget(10) makes since=9 fail with 410 while since=10 still works; a later call with a smaller
  // id does not lower the mark.
  forgotten_ = std::max(forgotten_, id);
  std::erase_if(log_, [id](const json& e) { return e["event_id"].get<int64_t>() <= id; });
}

int64_t LiveHub::LastEventID() const {
  std::lock_guard lock(mu_);
  return last_;
}

std::vector<std::shared_ptr<LiveSocket>> LiveHub::socketsLocked() const {
  std::vector<std::shared_ptr<LiveSocket>> out;
  for (const auto& c : conns_) {
    // Leaves out silent connections as well as destroyed sockets, so what is built on this does
    // not reach them; DropAll walks conns_ itself and cuts silent ones too.
    if (auto s = c.sock.lock(); s && !c.silent) out.push_back(std::move(s));
  }
  return out;
}

void LiveHub::broadcastLocked(const std::string& text) {
  for (auto& s : socketsLocked()) s->Send(text);
}

void LiveHub::SendRaw(std::string data, bool binary) {
  std::lock_guard lock(mu_);
  for (auto& s : socketsLocked()) s->Send(data, binary);
}

void LiveHub::Presence(json on, json off) {
  std::lock_guard lock(mu_);
  broadcastLocked(json{{"kind", "presence"}, {"on", std::move(on)}, {"off", std::move(off)}}.dump());
}

void LiveHub::AskResync() {
  std::lock_guard lock(mu_);
  broadcastLocked(json{{"kind", "resync_required"}, {"last_event_id", last_}}.dump());
}

void LiveHub::DropAll() {
  std::lock_guard lock(mu_);
  for (const auto& c : conns_) {
    if (auto s = c.sock.lock()) s->Cut();
  }
}

void LiveHub::CloseAll(int code, std::string reason) {
  std::lock_guard lock(mu_);
  for (auto& s : socketsLocked()) s->CloseWith(code, reason);
}

void LiveHub::CloseThenResetAll(int code, std::string reason) {
  std::lock_guard lock(mu_);
  for (auto& s : socketsLocked()) s->CloseThenReset(code, reason);
}

std::size_t LiveHub::Open() const {
  std::lock_guard lock(mu_);
  return conns_.size();
}

int LiveHub::Accepted() const {
  std::lock_guard lock(mu_);
  return accepted_;
}

bool LiveHub::WaitOpen(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  // Waits for an exact count, so one that is passed through quickly can be missed; 0 waits until
  // no connection is left. The result is false on timeout.
  return changed_.wait_for(lock, timeout, [&] { return conns_.size() == n; });
}

bool LiveHub::WaitAccepted(int n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return accepted_ >= n; });
}

void LiveHub::opened(const std::shared_ptr<LiveSocket>& s, std::string handle) {
  std::lock_guard lock(mu_);
  ++accepted_;
  // Registered and greeted under one lock, so an event emitted from another thread is sent after
  // the hello, not before it.
  conns_.push_back({s, silent_, std::move(handle)});
  if (!hello_) {
    json hello{{"kind", "hello"}, {"last_event_id", last_}};
    if (keepalive_) hello["keepalive_seconds"] = *keepalive_;
    s->Send(hello.dump());
  } else if (!hello_->empty()) {
    s->Send(*hello_);
  }
  if (silent_) s->GoSilent();
  changed_.notify_all();
}

void LiveHub::closed(LiveSocket* s) {
  std::lock_guard lock(mu_);
  std::erase_if(conns_, [s](const conn& c) {
    auto p = c.sock.lock();
    return !p || p.get() == s;
  });
  changed_.notify_all();
}

Answer LiveHub::Upgrade(Call& c) {
  auto upgrade = c.req.HeaderValue("Upgrade");
  if (!upgrade || !EqualFold(*upgrade, "websocket")) {
    throw Refusal(426, "upgrade_required", "this address speaks WebSocket only");
  }
  Answer a;
  a.status = 101;
  a.upgrade = [weak = self_, handle = c.me != nullptr ? c.me->handle : ""](std::shared_ptr<LiveSocket> s) {
    // The raw pointer avoids a cycle: the socket owns this callback and would keep itself alive
    // through a shared one. It is set before opened runs, so a registered socket already has its
    // way off the list.
    s->onClose = [weak, raw = s.get()] {
      if (auto hub = weak.lock()) hub->closed(raw);
    };
    if (auto hub = weak.lock()) hub->opened(s, handle);
  };
  return a;
}

Answer LiveHub::Events(Call& c) {
  const auto sinceText = c.Query("since");
  if (!sinceText) throw Refusal(400, "bad_request", "since is required");
  const int64_t since = std::stoll(*sinceText);
  int64_t limit = 100;
  if (auto l = c.Query("limit")) limit = std::clamp<int64_t>(std::stoll(*l), 1, 1000);
  std::lock_guard lock(mu_);
  if (since < forgotten_) {
    throw Refusal(410, "resync_required", "events that old are no longer kept", {{"last_event_id", last_}});
  }
  json events = json::array();
  int64_t next = since;
  bool more = false;
  for (const json& e : log_) {
    const int64_t id = e["event_id"].get<int64_t>();
    if (id <= since) continue;
    // Tested when one more newer event turns up, so a page that ends exactly with the log reports
    // no more. With ids 1 to 5, since=1 and limit=2 return events 2 and 3, has_more true and
    // next_since 3.
    if (int64_t(events.size()) == limit) {
      more = true;
      break;
    }
    events.push_back(wireFor(e, c.me != nullptr ? c.me->handle : ""));
    next = id;
  }
  return JsonAnswer(
      200, {{"events", std::move(events)}, {"has_more", more}, {"next_since", next}, {"last_event_id", last_}});
}

void AddLiveRoutes(Router& r) {
  r.Add("GET", "/v1/live", Access::Member, [](Call& c) { return c.state.live->Upgrade(c); });
  r.Add("GET", "/v1/events", Access::Member, [](Call& c) { return c.state.live->Events(c); });
}

}  // namespace nuvrel::testboard
