// Keyed refreshes: any part of the interface may ask for a reload as often as it likes; per key at
// most one fetch is in flight and the asks made meanwhile collapse into one more cycle.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// Given the cycle's replace flag, the fetch to run now, or none when nothing is to be reloaded. It
// is kept in the model and called on the interface thread as a cycle starts, so it may hold the
// model and a weak pointer to its screen; only the fetch it returns runs on a worker.
using refreshBuilder = std::function<term::Cmd(bool replace)>;

struct refresher {
  bool inflight = false;
  bool again = false;    // asked while in flight: one more cycle is due
  bool replace = false;  // OR of the asks since the last cycle started
  refreshBuilder build{};
  int64_t started = 0;
  std::chrono::system_clock::time_point last{};  // when the last cycle started
  bool paced = false;  // only live events asked for the due cycle: it keeps to the live gap
  bool due = false;    // a tick for the live gap's end is on its way
  // The changes a started or due cycle is known to include: the second of a change's two messengers
  // (the member's write and its live event) costs nothing.
  std::deque<std::string> facts{};
};

struct refreshers {
  std::unordered_map<std::string, refresher> byKey;
  int pacing = 0;      // above 0 while a live event asks
  std::string fact{};  // the change the asks made now are for, if any
};

// The answer of one cycle; msg is what the fetch yielded (may be none).
struct refreshedMsg {
  std::string key{};
  term::Msg msg{};
};
// The live gap of a key has run out.
struct refreshDueMsg {
  std::string key{};
};

// A key's next fetch at most liveGap after its last when only live events ask for it: a busy board
// costs each key about one fetch a second, however many events it sends.
inline constexpr std::chrono::seconds liveGap{1};

term::Cmd refresh(Model& m, const std::string& key, bool replace, refreshBuilder build);
term::Cmd onRefreshed(Model& m, const refreshedMsg& r);
term::Cmd onRefreshDue(Model& m, const refreshDueMsg& r);

// While one lives, every ask is for the change named by fact (empty for none), and a live event's
// asks keep to the live gap.
class asksFor {
 public:
  asksFor(Model& m, std::string fact, bool live);
  ~asksFor();
  asksFor(const asksFor&) = delete;
  asksFor& operator=(const asksFor&) = delete;

 private:
  Model& m_;
  std::string was_;
  bool live_;
};

// A change of one post, as its live event and the member's write both name it.
enum class postChange { written, edited, hidden };
std::string postFact(postChange c, int64_t post);
// The key's refresher, or nullptr before its first ask.
const refresher* refresherOf(const Model& m, const std::string& key);

// The rail counts.
term::Cmd refreshUnread(Model& m);
term::Cmd refreshActs(Model& m);
term::Cmd refreshWho(Model& m);
// The open thread, only while the reader shows it loaded.
term::Cmd refreshThread(Model& m, int64_t id);
// The thread lists on view reload; the covered ones are marked stale.
term::Cmd liveLists(Model& m, bool replace);
// The screen on top reloads its thread counts (the nuvrel directory its district and the district list).
term::Cmd liveNuvrels(Model& m);
// The moderation notices.
term::Cmd refreshNotices(Model& m);
// Everything on view, after a resync or a change that touches every list.
term::Cmd refreshVisible(Model& m, bool replace);

// Asks the keyed refresh of the key ("subs", "unread", "notices", "conv:12").
term::Cmd refreshKey(Model& m, const std::string& key);

// What the feature that owns a kind of key asks when one is refreshed by name; the kind is the key
// up to its first ':' ("conv" for "conv:12").
using keyRefresh = term::Cmd (*)(Model& m, std::string_view key);
// At start-up, once per kind.
void registerRefreshKey(std::string kind, keyRefresh fn);

}  // namespace nuvrel::tui
