// The live stream in the interface: one run task keeps the stream going, one pump at a time turns
// the next thing it delivers into one message, and the events reach their keyed refreshers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "base/errors.hpp"
#include "client/events.hpp"
#include "client/live.hpp"
#include "client/live_queue.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// A signal closed once, from any thread.
class oneShot {
 public:
  void close();
  // True once closed; waits at most d.
  bool waitFor(std::chrono::steady_clock::duration d);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool closed_ = false;
};

struct liveStateMsg {
  client::LiveState st{};
};
struct liveEventMsg {
  client::Event ev{};
  bool injected = false;  // handed over by other means than a pump: starts no pump
};
struct liveEndedMsg {
  client::LiveState st{};
};
struct liveRunMsg {
  Error err{};
};

// Who answers for the member's replies, registered once at start-up (the reading subsystem): what a
// live reply to the member in a thread does, whether the replies list is on top, and the read of the
// replies already saved, whose answer comes before the stream's first event.
void registerReplyAttn(term::Cmd (*onReplyToMe)(Model& m, int64_t thread, int64_t post), bool (*onRepliesTop)(Model& m),
                       term::Cmd (*savedReplies)(Model& m));
// The replies list is on top: the service's unread counts then leave the replies at 0.
bool repliesOnTop(Model& m);

// One wait over the state queue, the event queue and the context, whichever is ready first; a
// closed queue or an ended context gives liveEndedMsg with current().
term::Msg waitLive(client::LiveQueue<client::LiveState>& states, client::LiveQueue<client::Event>& events,
                   const Context& c, const std::function<client::LiveState()>& current);

// Starts the live stream when Deps asks for it and the API is the signed client.
term::Cmd startLive(Model& m);
// A task waiting for the stream's next state or event; none without a stream.
term::Cmd pumpCmd(Model& m);
term::Cmd runLiveCmd(Model& m);

// Who answers the moderation events (a new notice, a moderated post); set once at start-up.
void registerModEvents(std::function<term::Cmd(Model& m, const client::Event& ev)> fn);

// The message switch's rows for the four messages.
term::Cmd onLiveStateMsg(Model& m, const liveStateMsg& msg);
term::Cmd onLiveEventMsg(Model& m, const liveEventMsg& msg);
void onLiveEnded(Model& m, const liveEndedMsg& msg);
void onLiveRunMsg(Model& m, const liveRunMsg& msg);

term::Cmd onLiveState(Model& m, client::LiveStatus status, const Error& err);
void onLiveRun(Model& m, const Error& err);
term::Cmd onLiveEvent(Model& m, const client::Event& ev);

// "reconnecting…", "offline", or empty.
std::string liveLabel(const Model& m);

// Cancels the stream and waits at most `limit` for it to stop.
void stopLive(Model& m, std::chrono::steady_clock::duration limit);

}  // namespace nuvrel::tui
