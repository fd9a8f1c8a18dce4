#include "tui/people/conversation.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_set>
#include <utility>

#include "base/vecutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/dm_composer.hpp"

namespace nuvrel::tui {

namespace {

std::string convKeyName(int64_t id) { return "conv:" + std::to_string(id); }

// The reader, when it shows this conversation.
readerState* showing(Model& m, int64_t id) {
  if (!m.reader || !m.reader->conv || m.reader->id != id) return nullptr;
  return &*m.reader;
}

// The saved messages; no message when nothing is saved or there is no cache.
term::Cmd savedConv(Model& m, int64_t id) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache, id]() -> term::Msg {
    auto saved = store->ConvMessages(id);
    if (!saved) return {};
    return convMsg{.id = id, .msgs = std::move(saved->Value)};
  };
}

int64_t indexOf(const std::vector<postRow>& rows, int64_t id) {
  auto it = std::ranges::find_if(rows, [&](const postRow& p) { return p.ID == id; });
  return it == rows.end() ? -1 : it - rows.begin();
}

}  // namespace

term::Cmd openConv(Model& m, const convRow& row) {
  newConvReader(m, row.ID, row.With, row.WithKey, row.Bot, row.Ad);
  return cmdConv(m, row.ID);
}

term::Cmd cmdConv(Model& m, int64_t id) {
  term::Cmd fresh = refresh(m, convKeyName(id), false, [&m, id](bool) { return convFetch(m, id, false); });
  return join({savedConv(m, id), std::move(fresh)});
}

term::Cmd convFetch(Model& m, int64_t id, bool live) {
  auto wrap = [id, live](client::MessagePage p, bool offline, Error err) -> term::Msg {
    if (err) return convMsg{.id = id, .err = std::move(err), .fresh = true, .live = live};
    return convMsg{.id = id, .msgs = std::move(p.Messages), .older = std::move(p.NextCursor), .offline = offline,
                   .fresh = true, .live = live};
  };
  return layerOrAPICmd(
      m.d, [id](const cache::Layer& l, const Context& c) { return l.RefreshConvMessages(c, id); },
      [id](client::API& a, const Context& c) { return a.DMMessages(c, id, "", 0); }, std::move(wrap));
}

term::Cmd refreshConv(Model& m, int64_t id) {
  return refresh(m, convKeyName(id), false, [&m, id](bool) -> term::Cmd {
    readerState* r = showing(m, id);
    if (r == nullptr || !r->loaded) return {};
    return convFetch(m, id, true);
  });
}

std::optional<int64_t> convKeyID(std::string_view key) {
  if (!key.starts_with("conv:")) return std::nullopt;
  key.remove_prefix(5);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (ec != std::errc{} || end != key.data() + key.size() || id <= 0) return std::nullopt;
  return id;
}

term::Cmd onConv(Model& m, const convMsg& msg) {
  readerState* r = showing(m, msg.id);
  if (r == nullptr) return {};
  if (msg.err) {
    if (!msg.fresh || msg.live) return {};
    r->loading = false;
    r->failed = !r->loaded;
    fail(m, "load the conversation", msg.err);
    return {};
  }
  if (!msg.fresh && r->fresh) return {};
  if (msg.fresh) {
    r->fresh = true;
    noteFresh(m, msg.offline);
  }
  r->setMessages(rowMessages(msg.msgs), msg.older);
  return {};
}

term::Cmd onConvOlder(Model& m, const convOlderMsg& msg) {
  readerState* r = showing(m, msg.id);
  if (r == nullptr) return {};
  r->conv->loadingOlder = false;
  if (msg.err) {
    fail(m, "load older messages", msg.err);
    return {};
  }
  online(m);
  r->prependOlder(rowMessages(msg.page.Messages), msg.page.NextCursor);
  return {};
}

void readerState::setMessages(std::vector<postRow> rows, std::string older) {
  const auto held = static_cast<int64_t>(posts.size());
  const int64_t was = sel >= 0 && sel < held ? posts[sel].ID : 0;
  const bool atEnd = !loaded || sel >= held - 1;
  if (loaded && rows.empty()) return;
  bool newer = loaded && held > 0 && !rows.empty() && posts.front().ID < rows.front().ID;
  // A newer page that shares nothing with what is held would leave a gap no older page could fill:
  // when it can page back on its own, it replaces the held messages.
  if (newer && !older.empty()) {
    std::unordered_set<int64_t> inPage;
    for (const auto& p : rows) inPage.insert(p.ID);
    newer = std::ranges::any_of(posts, [&](const postRow& p) { return inPage.contains(p.ID); });
  }
  if (newer) {
    // The older messages already held stay in front of it.
    if (conv->older.empty()) conv->older = std::move(older);  // a saved copy knows no cursor
    std::vector<postRow> merged;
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
    const int64_t at = indexOf(posts, was);
    sel = std::clamp<int64_t>(at >= 0 ? at : sel, 0, std::max<int64_t>(n - 1, 0));
    keepAnchor = true;
  }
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
  conv->older = std::move(older);
  if (rows.empty()) return;
  vecutil::Append(rows, std::move(posts));
  posts = std::move(rows);
  depth.assign(posts.size(), 0);
  sel = std::max<int64_t>(indexOf(posts, was), 0);
  keepAnchor = true;
}

term::Cmd readerState::maybeOlder(Model& m) {
  if (!conv || conv->older.empty() || conv->loadingOlder || !loaded) return {};
  if (sel > 1 && scroll > 0) return {};
  if (!m.d.API) return {};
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
      m.overlay = newDMComposer(m);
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
  if (k == keyUp || k == keyFirst || k == keyPageUp) return maybeOlder(m);
  return {};
}

}  // namespace nuvrel::tui
