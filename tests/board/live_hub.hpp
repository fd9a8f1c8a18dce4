// The board's live stream: the event log behind /v1/events and the WebSocket at /v1/live, with the
// controls a test uses to push events and to make the stream misbehave.
//
//   board->Live().Emit({{"kind", "post_created"}, {"thread_id", 7}});
//   board->Live().CloseAll(4403, "forbidden");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/live_socket.hpp"
#include "board/wire.hpp"

namespace nuvrel::testboard {

class Call;
class Router;

class LiveHub {
 public:
  using json = nlohmann::json;

  // --- the hello of new connections ---
  // "keepalive_seconds" of the hello; nullopt leaves the key out.
  void SetKeepalive(std::optional<int64_t> seconds);
  // Replaces the hello with this text; an empty text sends no hello at all.
  void SetHello(std::optional<std::string> raw);
  // New connections go silent after the hello: no reads (pings unanswered), no events.
  void SetSilent(bool silent);

  // --- the log ---
  // Appends an event (its "event_id" is the next id unless given; "author", "author_class",
  // "is_bot" and "created_at" are filled when missing) and sends it to every open connection. A
  // "reply_to" handle reaches that member's connections as "reply_to_me" and the others without it.
  int64_t Emit(json event);
  // Appends n "post_created" events; sends the first `sendFirst` of them (all when negative) and,
  // when fewer than n were sent, then cuts every connection.
  std::vector<int64_t> EmitBurst(int n, int sendFirst = -1);
  // The log starts over: no events, the newest id is `last`.
  void ResetLog(int64_t last);
  // Events up to `id` are no longer kept: a catch-up from before it is answered 410.
  void Forget(int64_t id);
  int64_t LastEventID() const;

  // --- every open connection ---
  void SendRaw(std::string data, bool binary = false);
  void Presence(json on, json off);
  void AskResync();
  void DropAll();
  void CloseAll(int code, std::string reason);
  // The close frame, then a reset in place of the closing handshake.
  void CloseThenResetAll(int code, std::string reason);

  std::size_t Open() const;
  int Accepted() const;
  bool WaitOpen(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool WaitAccepted(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // The routes; called by the router with the board state locked.
  Answer Upgrade(Call& c);
  Answer Events(Call& c);

 private:
  struct conn {
    std::weak_ptr<LiveSocket> sock;
    bool silent = false;
    std::string handle{};  // the member signed in on it
  };
  static json wireFor(const json& event, std::string_view handle);
  void opened(const std::shared_ptr<LiveSocket>& s, std::string handle);
  void closed(LiveSocket* s);
  void broadcastLocked(const std::string& text);
  std::vector<std::shared_ptr<LiveSocket>> socketsLocked() const;
  int64_t appendLocked(json event);

  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::vector<json> log_;
  int64_t last_ = 0;
  int64_t forgotten_ = 0;
  std::optional<int64_t> keepalive_;
  std::optional<std::string> hello_;
  bool silent_ = false;
  std::vector<conn> conns_;
  int accepted_ = 0;
  std::weak_ptr<LiveHub> self_;

  friend std::shared_ptr<LiveHub> NewLiveHub();
};

std::shared_ptr<LiveHub> NewLiveHub();

// GET /v1/live and GET /v1/events, served by the hub of the board state.
void AddLiveRoutes(Router& r);

}  // namespace nuvrel::testboard
