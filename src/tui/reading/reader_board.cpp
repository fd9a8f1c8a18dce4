// What the board's answers and the member's marks do to the reader: the thread loaded, boosts,
// read marks, and a failed load tried again.
#include <algorithm>
#include <utility>
#include <vector>

#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd onThread(Model& m, const threadMsg& msg) {
  if (!m.reader || m.reader->conv || m.reader->id != msg.id) return {};
  readerState& r = *m.reader;
  if (msg.err) {
    if (msg.fresh && !msg.live) {
      r.loading = false;
      if (!r.loaded) r.failed = true;
      fail(m, "load the thread", msg.err);
    }
    return {};
  }
  if (!msg.fresh && r.fresh) return {};
  // A second delivery of the same answer finds it taken: the rows it brought stand.
  std::optional<client::Thread> t = msg.t.take();
  if (!t) return {};
  if (msg.fresh) {
    r.fresh = true;
    noteFresh(m, msg.offline);
  }
  if (msg.live && r.loaded) r.keepAnchor = true;
  r.setThread(std::move(*t), msg.sums.get());
  return join({expandOwnHidden(m), afterThread(m, r, msg.fresh)});
}

term::Cmd readerState::reloadFailed(Model& m) {
  if (!failed || loading) return {};
  failed = false;
  loading = true;
  return conv ? cmdConv(m, id) : cmdThread(m, id);
}

void readerState::setBoost(int64_t thread, bool boosted) {
  if (!conv && id == thread) boostRow(head, boosted);
}

void readerState::clearUnread(int64_t thread, int64_t) {
  if (!conv && id == thread) head.Unread = 0;
}

int64_t readerState::readTo(Model& m) {
  if (lh <= 0 || lh + scroll < static_cast<int64_t>(last->lines_.size())) return 0;
  std::vector<readRow> rows;
  rows.reserve(posts.size());
  for (const auto& p : posts) rows.push_back({p.ID, p.AQ});
  if (conv) {
    int64_t last = 0;
    for (const auto& row : rows) {
      if (row.aq == 0) last = std::max(last, row.id);
    }
    return last;
  }
  int window = static_cast<int>(shown);
  int64_t last = lastReadIn(rows, static_cast<int>(sel), window, m.d.MaxPosts);
  shown = window;
  return last;
}

}  // namespace nuvrel::tui
