/*
 * Merges requests for the same data, so that a key has at most one fetch in flight and asks made
 * meanwhile lead to a single further one. refresh records the ask and startDue starts the fetch,
 * or a timer if only live events asked and the gap has not passed. The answer returns as
 * refreshedMsg to onRefreshed, which applies the message inside and starts what has become due.
 * The returned commands must be run: if one is dropped, inflight or due stays set and the key can
 * stall.
 */
#include "tui/core/refresh.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "cache/layer.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"

namespace nuvrel::tui {

namespace {

refresher& refresherFor(Model& m, const std::string& key) {
  if (!m.refreshes) m.refreshes.emplace();
  return m.refreshes->byKey[key];
}

constexpr size_t factsKept = 64;

// True when the fact was waiting for its second messenger, which it no longer is.
bool takeFact(refresher& r, const std::string& fact) {
  auto it = std::ranges::find(r.facts, fact);
  if (it == r.facts.end()) return false;
  r.facts.erase(it);
  return true;
}

// Facts whose second messenger never comes would pile up, so the oldest goes once there are more
// than factsKept.
void keepFact(refresher& r, std::string fact) {
  r.facts.push_back(std::move(fact));
  if (r.facts.size() > factsKept) r.facts.pop_front();
}

term::Cmd startRefresh(Model& m, const std::string& key, refresher& r) {
  // The replace wish is used up here, even if the builder then has nothing to fetch.
  bool replace = std::exchange(r.replace, false);
  // The builder runs when the cycle starts, not when it was asked for, so it judges the model as
  // it is now.
  term::Cmd fetch = r.build ? r.build(replace) : term::Cmd{};
  if (!fetch) {
    r.facts.clear();  // nothing fetched covers them
    return {};
  }
  r.inflight = true;
  ++r.started;
  r.last = now(m.d);
  return [key, fetch = std::move(fetch)]() -> term::Msg { return refreshedMsg{key, fetch()}; };
}

// The due cycle: now, or at the live gap's end when only live events asked for it.
term::Cmd startDue(Model& m, const std::string& key, refresher& r) {
  // While a fetch is in flight, again stays set and onRefreshed comes back here.
  if (!r.again || r.inflight) return {};
  const auto wait = r.last + liveGap - now(m.d);
  // The gap runs from the start of the last fetch, not from its answer. An ask that is not paced
  // skips it.
  if (r.paced && wait > wait.zero()) {
    // A timer is already running for this key; a second would only repeat it.
    if (r.due) return {};
    r.due = true;
    return tick(m, std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait),
                [key](auto) -> term::Msg { return refreshDueMsg{key}; });
  }
  r.again = false;
  return startRefresh(m, key, r);
}

// A direct call whose answer fills the message's field.
template <class MsgT, auto Field, class Call>
refreshBuilder apiBuilder(Model& m, Call call) {
  // The builder keeps a reference to the model, which must outlive it, and ignores replace.
  return [&m, call](bool) { return apiValueCmd<MsgT, Field>(m.d, call); };
}

std::unordered_map<std::string, keyRefresh>& keyRefreshes() {
  static std::unordered_map<std::string, keyRefresh> t;
  return t;
}

}  // namespace

term::Cmd refresh(Model& m, const std::string& key, bool replace, refreshBuilder build) {
  refresher& r = refresherFor(m, key);
  r.build = std::move(build);
  // A replace wish lasts until the next fetch starts; a later ask without it does not cancel it.
  r.replace = r.replace || replace;
  const bool paced = m.refreshes->pacing > 0;
  const std::string& fact = m.refreshes->fact;
  // The same fact can arrive by two messengers. The first ask starts a cycle and notes the fact;
  // the second finds it noted, removes it and asks for no further fetch.
  if (fact.empty() || !takeFact(r, fact)) {
    // A cycle stays paced only if every ask waiting for it was: a live ask followed by the
    // member's own gives false, and so does the reverse order.
    r.paced = (r.again ? r.paced : true) && paced;
    r.again = true;
    if (!fact.empty()) keepFact(r, fact);
  } else if (!paced) {
    r.paced = false;  // covered by a cycle that waits for the live gap: the member asked, so now
  }
  return startDue(m, key, r);
}

term::Cmd onRefreshed(Model& m, const refreshedMsg& msg) {
  if (!m.refreshes) return {};
  auto it = m.refreshes->byKey.find(msg.key);
  if (it == m.refreshes->byKey.end()) return {};
  // Cleared before the handler runs, so that an ask for this key from inside it is not held up by
  // the fetch that has just ended.
  it->second.inflight = false;
  std::vector<term::Cmd> cmds;
  if (msg.msg) cmds.push_back(update(m, msg.msg));
  // The handler may have asked the same key again: find the refresher anew.
  cmds.push_back(startDue(m, msg.key, m.refreshes->byKey[msg.key]));
  return join(std::move(cmds));
}

term::Cmd onRefreshDue(Model& m, const refreshDueMsg& msg) {
  if (!m.refreshes) return {};
  auto it = m.refreshes->byKey.find(msg.key);
  if (it == m.refreshes->byKey.end()) return {};
  // The cycle may have started early in the meantime; again is then false and startDue does
  // nothing.
  it->second.due = false;
  return startDue(m, msg.key, it->second);
}

// While the object lives, calls to refresh carry its fact and, if live, are paced. Pacing is a
// count and the old fact is put back at the end, so scopes can nest; one that is not live inside a
// live one is still paced.
asksFor::asksFor(Model& m, std::string fact, bool live) : m_(m), live_(live) {
  if (!m_.refreshes) m_.refreshes.emplace();
  was_ = std::exchange(m_.refreshes->fact, std::move(fact));
  if (live_) ++m_.refreshes->pacing;
}

asksFor::~asksFor() {
  // Uses m_.refreshes unchecked: it must not be reset while an asksFor is alive.
  m_.refreshes->fact = std::move(was_);
  if (live_) --m_.refreshes->pacing;
}

// Both messengers of a change must arrive at the same string, such as "edited:42", or the second
// is taken for a new fact and fetches again.
std::string postFact(postChange c, int64_t post) {
  const char* word = c == postChange::written ? "written:" : c == postChange::edited ? "edited:" : "hidden:";
  return word + std::to_string(post);
}

const refresher* refresherOf(const Model& m, const std::string& key) {
  if (!m.refreshes) return nullptr;
  auto it = m.refreshes->byKey.find(key);
  return it == m.refreshes->byKey.end() ? nullptr : &it->second;
}

term::Cmd refreshUnread(Model& m) {
  return refresh(m, "unread", false, apiBuilder<unreadMsg, &unreadMsg::counts>(m, [](client::API& a, const Context& c) {
                   return a.Unread(c);
                 }));
}

term::Cmd refreshActs(Model& m) {
  return refresh(m, "acts", false, apiBuilder<actsMsg, &actsMsg::acts>(m, [](client::API& a, const Context& c) {
                   return a.DistrictActivity(c);
                 }));
}

term::Cmd refreshWho(Model& m) {
  return refresh(m, "who", false, apiBuilder<presenceMsg, &presenceMsg::list>(m, [](client::API& a, const Context& c) {
                   return a.Presence(c);
                 }));
}

term::Cmd refreshThread(Model& m, int64_t id) {
  return refresh(m, "thread:" + std::to_string(id), false, [&m, id](bool) -> term::Cmd {
    readerPane* r = m.reader.ability();
    // Checked as the fetch starts, since the reader may have moved on while the cycle waited. The
    // empty command then ends the cycle without a request.
    if (r == nullptr || r->isConversation() || r->paneID() != id || !r->settled()) return {};
    return layerCmd(
        m.d, [id](const cache::Layer& l, const Context& c) { return l.RefreshThread(c, id); },
        [id](client::Thread t, bool offline, Error err) -> term::Msg {
          return withSums({.id = id, .t = std::move(t), .offline = offline, .err = std::move(err), .fresh = true, .live = true});
        });
  });
}

term::Cmd liveLists(Model& m, bool replace) {
  std::vector<term::Cmd> asks;
  for (auto& s : m.stack) {
    // Screens below the top are asked too; the flag tells each whether it is the one on top.
    if (auto* l = ability<liveReloader>(s.get())) asks.push_back(l->liveLists(m, s == m.stack.back(), replace));
  }
  return join(std::move(asks));
}

term::Cmd liveNuvrels(Model& m) {
  // Needs a stack that is not empty, as back() is taken unchecked.
  auto* l = ability<liveReloader>(m.stack.back().get());
  return l != nullptr ? l->liveNuvrels(m) : term::Cmd{};
}

term::Cmd refreshVisible(Model& m, bool replace) {
  std::vector<term::Cmd> asks{liveLists(m, replace), refreshUnread(m), refreshActs(m), refreshWho(m)};
  if (readerPane* r = m.reader.ability()) {
    int64_t id = r->paneID();
    // A conversation goes through the registered "conv" kind, while a thread has its builder here.
    asks.push_back(r->isConversation() ? refreshKey(m, "conv:" + std::to_string(id)) : refreshThread(m, id));
  }
  for (auto& s : m.stack) {
    if (auto* l = ability<liveReloader>(s.get())) asks.push_back(l->liveVisible(m, replace));
  }
  asks.push_back(refreshKey(m, "subs"));
  asks.push_back(refreshKey(m, "following"));
  asks.push_back(refreshNotices(m));
  asks.push_back(liveNuvrels(m));
  return join(std::move(asks));
}

term::Cmd refreshNotices(Model& m) { return refreshKey(m, "notices"); }

term::Cmd refreshKey(Model& m, const std::string& key) {
  if (key == "unread") return refreshUnread(m);
  if (key == "acts") return refreshActs(m);
  if (key == "who") return refreshWho(m);
  // The part before the colon picks the function, which gets the whole key: "conv:12" looks up
  // "conv". A key without a colon is its own kind, and an unregistered kind gives an empty
  // command.
  auto it = keyRefreshes().find(key.substr(0, key.find(':')));
  return it != keyRefreshes().end() ? it->second(m, key) : term::Cmd{};
}

// A second registration of a kind replaces the first.
void registerRefreshKey(std::string kind, keyRefresh fn) { keyRefreshes()[std::move(kind)] = fn; }

}  // namespace nuvrel::tui
