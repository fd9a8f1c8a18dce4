/*
 * Loads the replies to the member's posts, pages back through older ones and tells the service how
 * far they were seen. The loads run as commands and answer with a message that carries the
 * generation they started under; update passes it to onReplies or onLive, which drop it when a
 * reload has begun since. Pages taken in also go to holdReplies, so that a later live event for
 * the same reply is recognised. A refresh that cannot start sets stale, and the next fresh page
 * starts it again.
 */
#include "tui/core/apicmd.hpp"
#include "tui/reading/replies.hpp"

#include <algorithm>
#include <typeindex>
#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reply_attn.hpp"
#include "tui/reading/reply_held.hpp"

namespace nuvrel::tui {

namespace {

// The same letter files the screen, finds it again and registers its go-to key, so the three must
// agree.
constexpr const char* repliesLetter = "p";

// The service counts replies above this post id as new: the seen mark is an id, never a time.
int64_t newest(const client::RepliesPage& page) {
  // Takes the largest id, so the order of the items does not matter: 40, 57, 51 gives 57. An empty
  // page gives 0.
  int64_t through = 0;
  for (const auto& r : page.Items) through = std::max(through, r.PostID);
  return through;
}

}  // namespace

bool hasUnread(const client::RepliesPage& page) { return std::ranges::any_of(page.Items, &client::ReplyItem::Unread); }

std::string hiddenRuleText(int64_t rule) { return rule > 0 ? " under rule " + std::to_string(rule) : ""; }

// ---- the held screen ----

std::shared_ptr<repliesScreen> repScr(Model& m) { return heldOrNew<repliesScreen>(m, repliesLetter); }

repliesScreen* heldReplies(Model& m) { return dynamic_cast<repliesScreen*>(gotoHeld(m, repliesLetter)); }

term::Cmd goReplies(Model& m) { return goTo(m, repScr(m)); }

term::Cmd refreshReplies(Model& m) {
  // The screen is looked up when the build step runs, not when the refresh is asked for; with no
  // screen held the step yields an empty command.
  return refresh(m, "replies", false, [&m](bool) -> term::Cmd {
    repliesScreen* s = heldReplies(m);
    return s != nullptr ? s->refreshLive(m) : term::Cmd{};
  });
}

void registerReplies() {
  registerGotoScreen(repliesLetter, [](Model& m) -> std::shared_ptr<screen> { return repScr(m); });
  registerContext(typeid(repliesScreen), ctxReplies);
  registerRefreshKey("replies", [](Model& m, std::string_view) { return refreshReplies(m); });
}

// ---- loads ----

term::Cmd repliesScreen::init(Model& m) {
  // The "new" marks belong to one visit, so they are cleared here and not in reload, which keeps
  // them.
  newIDs.clear();
  fresh = false;
  return reload(m);
}

term::Cmd repliesScreen::reload(Model& m) {
  // Raising gen makes the answers of earlier loads, older pages and live refreshes fail their
  // check. An older page still under way is then dropped before it is folded in, so loadingMore
  // has to be reset here.
  ++gen;
  loading = true;
  loadingMore = false;
  failed = false;
  std::shared_ptr<cache::Layer> layer = m.d.Layer;
  Context c = ctx(m.d);
  auto wrap = [g = gen](cache::Entry<client::RepliesPage> e, Error err, bool isFresh) -> term::Msg {
    return repliesMsg{.gen = g, .page = std::move(e.Value), .offline = e.Offline, .err = std::move(err), .fresh = isFresh};
  };
  if (!layer) {
    // Without a cache the service alone answers.
    if (!m.d.API) return {};
    return [api = m.d.API, c, wrap]() -> term::Msg {
      auto r = api->Replies(c, "", 0);
      // With no saved page to come first, this one answer is marked fresh whether it succeeds or
      // fails.
      if (!r) return wrap({}, r.error(), true);
      return wrap({.Value = std::move(*r)}, Error{}, true);
    };
  }
  return cachedThenFresh(
      [layer]() -> std::optional<cache::Entry<client::RepliesPage>> {
        // A layer can be present without a store; nullopt then says that there is no saved page.
        if (!layer->Cache) return std::nullopt;
        return layer->Cache->Replies();
      },
      [layer, c]() { return layer->RefreshReplies(c); }, wrap);
}

term::Cmd repliesScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* r = msg.as<repliesMsg>()) return onReplies(m, *r);
  if (const auto* r = msg.as<liveRepliesMsg>()) return onLive(m, *r);
  if (const auto* r = msg.as<repliesSeenMsg>()) {
    // The service's count replaces the local one only while the list is still on top. Elsewhere
    // onReplyToMe adds live replies to that same count, and a late answer would wipe them out.
    if (!r->err && onRepliesTop(m) && m.unread) m.unread->RepliesUnread = r->n;
  }
  return {};
}

term::Cmd repliesScreen::onReplies(Model& m, const repliesMsg& msg) {
  if (msg.gen != gen) return {};
  pageStep step = foldPage(m, *this, msg.fresh, msg.more, msg.offline, msg.err, "load your replies");
  if (step == pageStep::drop) return {};
  // Held only once foldPage has kept the page; older pages count too, not just the first.
  holdReplies(m, msg.page);
  std::vector<repRow> rs = rowReplies(msg.page.Items);
  if (step == pageStep::append) {
    appendRows(std::move(rs), msg.page.NextCursor);
    return {};
  }
  // The unread flags of a saved or offline page may date from before the last seen mark, so they
  // do not make a reply "new". This has to come before setRows, which takes the rows away.
  if (msg.fresh && !msg.offline) noteNew(rs);
  setRows(std::move(rs), msg.page.NextCursor);
  std::vector<term::Cmd> out;
  // Sent even when no item is unread, unlike in onLive, because the answer also brings the unread
  // count up to date.
  if (msg.fresh && !msg.offline && onRepliesTop(m)) out.push_back(markSeen(m, msg.page));
  // Cleared before the refresh is asked for, since refreshLive sets it again when it cannot start.
  if (msg.fresh && stale) {
    stale = false;
    out.push_back(refreshReplies(m));
  }
  out.push_back(maybeMore(m));
  return join(std::move(out));
}

term::Cmd repliesScreen::onLive(Model& m, const liveRepliesMsg& msg) {
  // A failed live refresh leaves the rows and the offline state as they are.
  if (msg.err || msg.gen != gen) return {};
  holdReplies(m, msg.page);
  m.offline = msg.offline;
  stale = false;
  std::vector<repRow> rs = rowReplies(msg.page.Items);
  noteNew(rs);
  applyLive(std::move(rs), msg.page.NextCursor);
  if (!msg.offline && onRepliesTop(m) && hasUnread(msg.page)) return markSeen(m, msg.page);
  return {};
}

term::Cmd repliesScreen::maybeMore(Model& m) { return nearEnd() ? fetchMore(m) : term::Cmd{}; }

term::Cmd repliesScreen::fetchMore(Model& m) {
  if (!canLoadMore() || rows.empty() || !m.d.API) return {};
  loadingMore = true;
  // The cursor and the generation are copied now: by the time the command runs, a reload may have
  // changed both on the screen, and the old gen then gets this page dropped.
  return [api = m.d.API, c = ctx(m.d), before = next, g = gen]() -> term::Msg {
    repliesMsg out{.gen = g, .fresh = true, .more = true};
    takeAnswer(api->Replies(c, before, 0), out.page, out.err);
    return out;
  };
}

term::Cmd repliesScreen::markSeen(Model& m, const client::RepliesPage& page) const {
  if (!m.d.API) return {};
  std::shared_ptr<cache::Cache> store = m.d.Layer ? m.d.Layer->Cache : nullptr;
  // The command owns a copy of the page, because the caller's page belongs to a message that may
  // be gone when it runs, and because the flags are changed below.
  return [api = m.d.API, c = ctx(m.d), store, page = client::RepliesPage(page)]() mutable -> term::Msg {
    auto r = api->RepliesSeen(c, newest(page));
    if (!r) return repliesSeenMsg{.err = r.error()};
    if (store) {
      // Reached only after the service took the mark, so a failed call leaves the saved page
      // unread.
      for (auto& it : page.Items) it.Unread = false;
      (void)store->PutReplies(page);  // a failed write leaves the old copy, which the next load replaces
    }
    return repliesSeenMsg{.n = *r};
  };
}

term::Cmd repliesScreen::refreshLive(Model& m) {
  // The live refresh needs a first page in place and no load under way. Otherwise the request is
  // kept in stale, which onReplies serves after the next fresh page.
  if (!loaded || loading || !m.d.Layer || !m.d.API) {
    stale = true;
    return {};
  }
  return [layer = m.d.Layer, c = ctx(m.d), g = gen]() -> term::Msg {
    auto r = layer->RefreshReplies(c);
    if (!r) return liveRepliesMsg{.gen = g, .err = r.error()};
    return liveRepliesMsg{.gen = g, .page = std::move(r->Value), .offline = r->Offline};
  };
}

// ---- the replies new to this visit ----

void repliesScreen::noteNew(const std::vector<repRow>& rs) {
  for (const auto& r : rs) {
    // Ids are added and not taken out during a visit, so a reply keeps its mark after a later page
    // reports it as read.
    if (r.Unread) newIDs.insert(r.PostID);
  }
}

// ---- keys ----

term::Cmd repliesScreen::key(Model& m, keyID id, const term::Key&) {
  if (listNav::move(id, shownCount())) return maybeMore(m);
  switch (id) {
    case keyOpen:
      if (const repRow* r = selected()) {
        // The reply carries what a thread row needs, so the thread opens without a lookup here;
        // PostID goes along to name the reply within it.
        threadRow t{.ID = r->ThreadID,
                    .District = r->District,
                    .Title = r->Title,
                    .TitleHidden = r->TitleHidden,
                    .TitleRule = r->TitleRule,
                    .Nuvrel = r->Nuvrel,
                    .NuvrelKey = r->NuvrelKey,
                    .DistrictKey = r->DistrictKey};
        return openThreadFrom(m, r->PostID, t);
      }
      break;
    case keyBack: return pop(m);
    case keyMore: return fetchMore(m);
    default: break;
  }
  return maybeMore(m);
}

std::vector<std::string> repliesScreen::hints(Model&) {
  auto out = hsc(ctxReplies, {keyBack, keyOpen, keyQuit, keyDown, keyNew});
  if (selected() == nullptr) dropHints(out, ctxReplies, {keyOpen});
  if (!next.empty()) out.push_back(hintFor(keyMore, ctxReplies));
  for (auto& h : hs({keyGo, keyHelp})) out.push_back(std::move(h));
  return out;
}

}  // namespace nuvrel::tui
