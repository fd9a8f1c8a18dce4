/*
 * Tracks how far each thread or conversation has been read and reports it to the service.
 * readWatch takes the highest id from the reader and hands it to markRead, which records it as
 * pending and clears the badges. flushRead moves pending marks to sent and makes the requests, and
 * onReadDone takes a failed mark out of sent again. All of this lives in m.rs, which is created on
 * first need, so code that only reads it must allow for its absence.
 */
#include "tui/core/readstate.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/api.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows_threads.hpp"

namespace nuvrel::tui {

namespace {

constexpr auto retryBlock = std::chrono::seconds(5);

// An absent key counts as 0, so a mark of 0 or less is never above what is held.
int64_t entryOf(const std::unordered_map<readKey, int64_t, readKeyHash>& m, const readKey& k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}

std::chrono::steady_clock::duration readDebounce(const Model& m) {
  if (m.d.ReadDebounce.count() <= 0) return std::chrono::seconds(1);
  return m.d.ReadDebounce;
}

std::unordered_map<std::string, readClearer>& readClearers() {
  static std::unordered_map<std::string, readClearer> t;
  return t;
}

// What the reader shows and whether the member is reading it now.
std::pair<readKey, bool> readingNow(const Model& m) {
  const readerPane* r = m.reader.ability();
  // A reader that is unfocused, behind the splash or not yet settled counts as not reading, so
  // nothing is marked from it.
  if (r == nullptr || m.focus != paneReader || m.splash || !r->settled()) return {{}, false};
  return {{r->isConversation() ? "dm" : "thread", r->paneID()}, true};
}

// The unread counts shown for what the mark covers.
void clearUnread(Model& m, const readKey& k, int64_t last) {
  if (k.kind != "dm") {
    for (threadRows* rows : threadRowHolders(m)) rows->clearUnread(k.id, last);
  }
  if (auto it = readClearers().find(k.kind); it != readClearers().end()) it->second(m, k.id, last);
}

term::Cmd armRead(Model& m) {
  // With reduced motion no timer is started and the mark goes at once.
  if (m.d.Config.UI.ReduceMotion) return flushRead(m);
  // One timer serves all pending marks; later ones join the flush it will bring.
  if (m.rs->armed) return {};
  m.rs->armed = true;
  return tick(m, readDebounce(m), [](auto) -> term::Msg { return readFlushMsg{}; });
}

}  // namespace

int64_t lastReadIn(std::span<const readRow> rows, int sel, int& shown, int maxPosts) {
  if (maxPosts <= 0) maxPosts = 200;
  shown = std::max(shown, maxPosts);
  // Rounds up to the window that holds the selection: with maxPosts 200 and sel 450, shown becomes
  // 200 * (2 + 1) = 600.
  if (sel >= shown) shown = maxPosts * (sel / maxPosts + 1);
  int64_t last = 0;
  size_t n = std::min(rows.size(), static_cast<size_t>(shown));
  for (size_t i = 0; i < n; ++i) {
    // Only posts and messages count; the ids of other rows must not raise the mark.
    if (rows[i].aq == 0) last = std::max(last, rows[i].id);
  }
  return last;
}

term::Cmd readWatch(Model& m) {
  auto [key, reading] = readingNow(m);
  term::Cmd flush;
  // Leaving an item, or ceasing to read it, sends its pending mark without waiting for the
  // debounce. This must come before cur is overwritten, as cur still names the item left.
  if (m.rs && m.rs->curOK && (!reading || !(key == m.rs->cur)) && m.rs->pending.contains(m.rs->cur)) flush = flushRead(m);
  if (!m.rs && !reading) return flush;
  if (!m.rs) m.rs.emplace();
  m.rs->cur = key;
  m.rs->curOK = reading;
  if (!reading) return flush;
  int64_t last = m.reader.ability()->readTo(m);
  if (last <= 0) return flush;
  return join({flush, markRead(m, key.kind, key.id, last)});
}

term::Cmd markRead(Model& m, const std::string& kind, int64_t id, int64_t last) {
  if (!m.d.API) return {};
  if (!m.rs) m.rs.emplace();
  readState& rs = *m.rs;
  readKey k{kind, id};
  // Marks only rise: with 120 sent or pending, 115 and 120 are dropped and 121 goes on.
  if (entryOf(rs.sent, k) >= last || entryOf(rs.pending, k) >= last) return {};
  // After a failure the key is held back for retryBlock. Nothing is recorded meanwhile, so a later
  // call can offer the same mark again.
  if (auto it = rs.retry.find(k); it != rs.retry.end() && now(m.d) < it->second) return {};
  rs.pending[k] = last;
  clearUnread(m, k, last);
  // A conversation's mark goes at once; a thread's waits for the debounce.
  return kind != "dm" ? armRead(m) : flushRead(m);
}

term::Cmd onReadFlush(Model& m, const readFlushMsg&) {
  if (m.rs) m.rs->armed = false;
  return flushRead(m);
}

term::Cmd flushRead(Model& m) {
  if (!m.rs || m.rs->pending.empty() || !m.d.API) return {};
  // Lets the next mark arm a new timer. A tick still under way then finds nothing pending, or
  // sends a newer mark sooner.
  m.rs->armed = false;
  std::vector<term::Cmd> sends;
  for (const auto& [k, last] : std::exchange(m.rs->pending, {})) {
    // Counted as sent before the answer comes, so that markRead does not repeat it and heldMark
    // still covers it while the request runs.
    m.rs->sent[k] = last;
    sends.push_back([api = m.d.API, c = ctx(m.d), k, last]() -> term::Msg {
      auto r = api->PutReadState(c, k.kind, k.id, last);
      return readDoneMsg{k, last, r ? Error{} : r.error()};
    });
  }
  return join(std::move(sends));
}

term::Cmd onReadDone(Model& m, const readDoneMsg& msg) {
  if (!m.rs) m.rs.emplace();
  if (msg.err) {
    // Only the mark that failed is withdrawn: if 120 fails after 130 was sent, the entry holds 130
    // and stays.
    if (auto it = m.rs->sent.find(msg.key); it != m.rs->sent.end() && it->second == msg.id) m.rs->sent.erase(it);
    m.rs->retry[msg.key] = now(m.d) + retryBlock;
    return {};
  }
  if (msg.key.kind == "dm") return join({refreshUnread(m), refreshKey(m, "mail")});
  return join({refreshUnread(m), liveLists(m, false)});
}

void flushReadWait(Model& m, std::chrono::steady_clock::duration limit) {
  if (!m.rs || m.rs->pending.empty() || !m.d.API) return;
  // One deadline covers the whole loop, so a slow request leaves less time for those after it. The
  // calls block, and their results are dropped.
  Context c = Context::Background().WithTimeout(limit);
  for (const auto& [k, last] : std::exchange(m.rs->pending, {})) (void)m.d.API->PutReadState(c, k.kind, k.id, last);
  c.Cancel();
}

int64_t heldMark(const Model& m, const readKey& k) {
  if (!m.rs) return 0;
  return std::max(entryOf(m.rs->pending, k), entryOf(m.rs->sent, k));
}

void maskRead(const Model& m, threadRow& row) {
  int64_t mark = heldMark(m, {"thread", row.ID});
  // With mark 130, a row whose last post is 128 is cleared, and one at 131 keeps its count. The
  // test for 0 keeps a row without a mark from being cleared when its LastPost is 0.
  if (mark > 0 && mark >= row.LastPost) row.Unread = 0;
}

void registerReadClearer(std::string kind, readClearer fn) { readClearers()[std::move(kind)] = fn; }

}  // namespace nuvrel::tui
