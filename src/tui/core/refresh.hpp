// Keyed refreshes: any part of the interface may ask for a reload as often as it likes; per key at
// most one fetch is in flight and the asks made meanwhile collapse into one more cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class threadList;

// Given the cycle's replace flag, the fetch to run now, or none when nothing is to be reloaded.
using refreshBuilder = std::function<term::Cmd(bool replace)>;

struct refresher {
  bool inflight = false;
  bool again = false;    // asked while in flight: one more cycle is due
  bool replace = false;  // OR of the asks since the last cycle started
  refreshBuilder build{};
  int64_t started = 0;
};

struct refreshers {
  std::unordered_map<std::string, refresher> byKey;
};

// The answer of one cycle; msg is what the fetch yielded (may be none).
struct refreshedMsg {
  std::string key{};
  term::Msg msg{};
};

// A live reload of one thread list's first page.
struct liveListMsg {
  int64_t uid = 0, gen = 0;
  std::string sort{}, tag{}, nuvrel{};
  client::ThreadPage page{};
  bool offline = false;
  Error err{};
  bool replace = false;  // drop the rows not in the page
};

term::Cmd refresh(Model& m, const std::string& key, bool replace, refreshBuilder build);
term::Cmd onRefreshed(Model& m, const refreshedMsg& r);
// The key's refresher, or nullptr before its first ask.
const refresher* refresherOf(const Model& m, const std::string& key);

// The rail counts.
term::Cmd refreshUnread(Model& m);
term::Cmd refreshActs(Model& m);
term::Cmd refreshWho(Model& m);
// The open thread, only while the reader shows it loaded.
term::Cmd refreshThread(Model& m, int64_t id);
// One thread list through "list:<uid>".
term::Cmd refreshList(Model& m, threadList& l, bool replace);
// The thread lists on view reload; the covered ones are marked stale.
term::Cmd liveLists(Model& m, bool replace);
// The nuvrel directory on top reloads its district and the district list.
term::Cmd liveNuvrels(Model& m);
// The first page of conversations as a mailMsg: through the cache layer, or straight from the
// service when there is no cache. quiet: failures are not reported.
term::Cmd mailFetch(Model& m, bool quiet, bool replace);
// The Mail list's first page, only while the Mail screen is held and has loaded.
term::Cmd refreshMail(Model& m, bool replace);
// The moderation notices.
term::Cmd refreshNotices(Model& m);
// Everything on view, after a resync or a change that touches every list.
term::Cmd refreshVisible(Model& m, bool replace);

// Asks the keyed refresh of the key ("subs", "unread", "notices", "list:12").
term::Cmd refreshKey(Model& m, const std::string& key);

}  // namespace nuvrel::tui
