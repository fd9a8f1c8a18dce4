#include "tui/core/readstate.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/people/mail.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

constexpr auto retryBlock = std::chrono::seconds(5);

int64_t entryOf(const std::unordered_map<readKey, int64_t, readKeyHash>& m, const readKey& k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}

std::chrono::steady_clock::duration readDebounce(const Model& m) {
  if (m.d.ReadDebounce.count() <= 0) return std::chrono::seconds(1);
  return m.d.ReadDebounce;
}

// What the reader shows and whether the member is reading it now.
std::pair<readKey, bool> readingNow(const Model& m) {
  if (!m.reader || m.focus != paneReader || m.splash || !m.reader->loaded || m.reader->loading) return {{}, false};
  return {{m.reader->conv ? "dm" : "thread", m.reader->id}, true};
}

void clearRows(std::vector<threadRow>& rows, int64_t id, int64_t last) {
  for (auto& r : rows) {
    if (r.ID == id && r.LastPost <= last) r.Unread = 0;
  }
}

void zeroThreadUnread(Model& m, int64_t id, int64_t last) {
  if (m.hp) {
    for (const auto& l : {m.hp->sub, m.hp->top, m.hp->node}) {
      if (l) clearRows(l->rows, id, last);
    }
  } else if (m.home) {
    clearRows(m.home->rows, id, last);
  }
  for (const auto& s : m.stack) {
    if (auto* l = dynamic_cast<threadList*>(s.get())) clearRows(l->rows, id, last);
  }
  if (m.reader && !m.reader->conv && m.reader->id == id) m.reader->head.Unread = 0;
}

term::Cmd armRead(Model& m) {
  if (m.d.Config.UI.ReduceMotion) return flushRead(m);
  if (m.rs->armed) return {};
  m.rs->armed = true;
  return tick(m, readDebounce(m), [](auto) -> term::Msg { return readFlushMsg{}; });
}

}  // namespace

int64_t lastReadIn(std::span<const readRow> rows, int sel, int& shown, int maxPosts) {
  if (maxPosts <= 0) maxPosts = 200;
  shown = std::max(shown, maxPosts);
  if (sel >= shown) shown = maxPosts * (sel / maxPosts + 1);
  int64_t last = 0;
  size_t n = std::min(rows.size(), static_cast<size_t>(shown));
  for (size_t i = 0; i < n; ++i) {
    if (rows[i].aq == 0) last = std::max(last, rows[i].id);
  }
  return last;
}

term::Cmd readWatch(Model& m) {
  auto [key, reading] = readingNow(m);
  term::Cmd flush;
  if (m.rs && m.rs->curOK && (!reading || !(key == m.rs->cur)) && m.rs->pending.contains(m.rs->cur)) flush = flushRead(m);
  if (!m.rs && !reading) return flush;
  if (!m.rs) m.rs.emplace();
  m.rs->cur = key;
  m.rs->curOK = reading;
  if (!reading) return flush;
  readerState& r = *m.reader;
  if (r.lh <= 0 || r.lh + r.scroll < static_cast<int64_t>(r.lines_.size())) return flush;
  std::vector<readRow> rows;
  rows.reserve(r.posts.size());
  for (const auto& p : r.posts) rows.push_back({p.ID, p.AQ});
  int shown = static_cast<int>(r.shown);
  int64_t last = 0;
  if (r.conv) {
    for (const auto& row : rows) {
      if (row.aq == 0) last = std::max(last, row.id);
    }
  } else {
    last = lastReadIn(rows, static_cast<int>(r.sel), shown, m.d.MaxPosts);
    r.shown = shown;
  }
  if (last <= 0) return flush;
  return join({flush, markRead(m, key.kind, key.id, last)});
}

term::Cmd markRead(Model& m, const std::string& kind, int64_t id, int64_t last) {
  if (!m.d.API) return {};
  if (!m.rs) m.rs.emplace();
  readState& rs = *m.rs;
  readKey k{kind, id};
  if (entryOf(rs.sent, k) >= last || entryOf(rs.pending, k) >= last) return {};
  if (auto it = rs.retry.find(k); it != rs.retry.end() && now(m.d) < it->second) return {};
  rs.pending[k] = last;
  if (kind != "dm") {
    zeroThreadUnread(m, id, last);
    return armRead(m);
  }
  clearConvUnread(m, id);
  return flushRead(m);
}

term::Cmd onReadFlush(Model& m, const readFlushMsg&) {
  if (m.rs) m.rs->armed = false;
  return flushRead(m);
}

term::Cmd flushRead(Model& m) {
  if (!m.rs || m.rs->pending.empty() || !m.d.API) return {};
  m.rs->armed = false;
  std::vector<term::Cmd> sends;
  for (const auto& [k, last] : std::exchange(m.rs->pending, {})) {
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
    if (auto it = m.rs->sent.find(msg.key); it != m.rs->sent.end() && it->second == msg.id) m.rs->sent.erase(it);
    m.rs->retry[msg.key] = now(m.d) + retryBlock;
    return {};
  }
  if (msg.key.kind == "dm") return join({refreshUnread(m), refreshKey(m, "mail")});
  return join({refreshUnread(m), liveLists(m, false)});
}

void flushReadWait(Model& m, std::chrono::steady_clock::duration limit) {
  if (!m.rs || m.rs->pending.empty() || !m.d.API) return;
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
  if (mark > 0 && mark >= row.LastPost) row.Unread = 0;
}

}  // namespace nuvrel::tui
