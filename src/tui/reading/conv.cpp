// A direct-message conversation in the reader: the pages it takes in, their merge, the older pages
// it asks for and its keys.
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Gives -1 when no row has the id, so callers must test or clamp the result before using it as an
// index.
int64_t indexOf(const std::vector<postRow>& rows, int64_t id) {
  auto it = std::ranges::find_if(rows, [&](const postRow& p) { return p.ID == id; });
  return it == rows.end() ? -1 : it - rows.begin();
}

}  // namespace

term::Cmd onConv(Model& m, const convMsg& msg) {
  readerState* r = convReader(m, msg.id);
  if (r == nullptr) return {};
  if (msg.err) {
    // A failed saved copy or live refresh stays silent; only a fresh load that is not live reports
    // its error.
    if (!msg.fresh || msg.live) return {};
    r->loading = false;
    // Messages already on show stay usable after a failed load, so only a conversation that never
    // loaded counts as failed.
    r->failed = !r->loaded;
    fail(m, "load the conversation", msg.err);
    return {};
  }
  // A saved copy that arrives after the fresh page would bring back old content, so it is dropped.
  if (!msg.fresh && r->fresh) return {};
  if (msg.fresh) {
    r->fresh = true;
    noteFresh(m, msg.offline);
  }
  r->setMessages(rowMessages(msg.msgs), msg.older);
  return {};
}

term::Cmd onConvOlder(Model& m, const convOlderMsg& msg) {
  readerState* r = convReader(m, msg.id);
  if (r == nullptr) return {};
  // Cleared before the error check: left set after a failure, it would make maybeOlder refuse
  // every later request.
  r->conv->loadingOlder = false;
  if (msg.err) {
    fail(m, "load older messages", msg.err);
    return {};
  }
  online(m);
  r->prependOlder(rowMessages(msg.page.Messages), msg.page.NextCursor);
  return {};
}

// Merges a page into the held messages or replaces them, then restores the cursor. The merge
// compares the first ids of both sides, so rows must come oldest first.
void readerState::setMessages(std::vector<postRow> rows, std::string older) {
  const auto held = static_cast<int64_t>(posts.size());
  const int64_t was = sel >= 0 && sel < held ? posts[sel].ID : 0;
  // Must be worked out before posts changes. A first load, an empty list or a cursor on the last
  // message all count as being at the end, and the cursor then moves on to the newest message.
  const bool atEnd = !loaded || sel >= held - 1;
  if (loaded && rows.empty()) return;
  bool newer = loaded && held > 0 && !rows.empty() && posts.front().ID < rows.front().ID;
  // A newer page that shares nothing with what is held would leave a gap no older page could fill:
  // when it can page back on its own, it replaces the held messages.
  if (newer && !older.empty()) {
    // With 10 to 30 held, a page of 25 to 50 overlaps and is merged. A page of 40 to 60 that has a
    // cursor shares nothing, so newer turns false and the page replaces everything held.
    std::unordered_set<int64_t> inPage;
    for (const auto& p : rows) inPage.insert(p.ID);
    newer = std::ranges::any_of(posts, [&](const postRow& p) { return inPage.contains(p.ID); });
  }
  if (newer) {
    // The older messages already held stay in front of it.
    if (conv->older.empty()) conv->older = std::move(older);  // a saved copy knows no cursor
    std::vector<postRow> merged;
    // Held messages from the page's first id onwards are left out, so the page's copies win and
    // none stands twice: 10 to 30 held and a page from 25 keeps 10 to 24 in front.
    for (auto& p : posts) {
      if (p.ID < rows.front().ID) merged.push_back(std::move(p));
    }
    vecutil::Append(merged, std::move(rows));
    rows = std::move(merged);
  } else {
    conv->older = std::move(older);
  }
  posts = std::move(rows);
  depth.assign(posts.size(), 0);
  loaded = true;
  loading = false;
  failed = false;
  const auto n = static_cast<int64_t>(posts.size());
  if (atEnd) {
    sel = std::max<int64_t>(n - 1, 0);
    follow = true;
  } else {
    // The cursor follows the message by id, since its index may have shifted. If that message is
    // gone, the old index is kept within the new range.
    const int64_t at = indexOf(posts, was);
    sel = std::clamp<int64_t>(at >= 0 ? at : sel, 0, std::max<int64_t>(n - 1, 0));
    keepAnchor = true;
  }
  // A message asked for by id overrides the cursor chosen above. The request stays pending until a
  // page holds that id.
  if (selectID != 0) {
    if (const int64_t at = indexOf(posts, selectID); at >= 0) {
      sel = at;
      follow = true;
      selectID = 0;
    }
  }
}

void readerState::prependOlder(std::vector<postRow> rows, std::string older) {
  const int64_t was = sel >= 0 && sel < static_cast<int64_t>(posts.size()) ? posts[sel].ID : 0;
  std::erase_if(rows, [&](const postRow& p) { return indexOf(posts, p.ID) >= 0; });
  // The cursor is taken even when all rows were already held, so the next request reaches further
  // back. An empty one ends the paging.
  conv->older = std::move(older);
  if (rows.empty()) return;
  vecutil::Append(rows, std::move(posts));
  posts = std::move(rows);
  depth.assign(posts.size(), 0);
  // With three rows put in front, a cursor at index 1 moves to 4 and stays on its message.
  sel = std::max<int64_t>(indexOf(posts, was), 0);
  keepAnchor = true;
}

term::Cmd readerState::maybeOlder(Model& m) {
  if (!conv || conv->older.empty() || conv->loadingOlder || !loaded) return {};
  // Older messages are asked for only near the top: the cursor on one of the first two rows, or
  // the view scrolled fully up.
  if (sel > 1 && scroll > 0) return {};
  if (!m.d.API) return {};
  // Set before the request leaves, so further key presses cannot ask for the same page twice;
  // onConvOlder clears it.
  conv->loadingOlder = true;
  return apiValueCmd<convOlderMsg, &convOlderMsg::page>(
      m.d, [id = id, cursor = conv->older](client::API& a, const Context& c) { return a.DMMessages(c, id, cursor, 0); },
      {.id = id});
}

term::Cmd readerState::convKey(Model& m, keyID k) {
  switch (k) {
    case keyBack:
      m.focus = paneList;  // the conversation stays in the pane
      return {};
    case keyNew:
      openDMComposer(m);
      return {};
    case keyReply:
      return reply(m);
    case keyReport:
      return startReport(m, *this);
    case keyLink:
      return linkKey(m);
    default:
      break;
  }
  if (!move(m, k)) return {};
  // Only upward moves can reach the top, so the other moves never ask for older messages.
  if (k == keyUp || k == keyFirst || k == keyPageUp) return maybeOlder(m);
  return {};
}

}  // namespace nuvrel::tui
