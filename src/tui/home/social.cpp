/*
 * Loads, refreshes, filters and steers the list of activity by the people the member follows. A
 * reload can show the cached page before the fresh one, further pages are fetched by cursor, and a
 * keyed refresh merges live pages into the rows. Requests carry the list's uid and generation, and
 * an answer that no longer matches both is dropped. Moving through the rows may ask for the next
 * page, except while a filter is set.
 */
#include "tui/home/social.hpp"

#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

namespace {

// One page straight from the service, never through the cache.
term::Cmd pageCmd(Model& m, const std::string& cursor, activityMsg proto) {
  auto call = [cursor](client::API& a, const Context& c) { return a.FollowActivity(c, cursor, 0); };
  return apiValueCmd<activityMsg, &activityMsg::page>(m.d, std::move(call), std::move(proto));
}

}  // namespace

// The uid keeps the refreshes of two open lists apart.
std::string socialKey(int64_t uid) { return "fol:" + std::to_string(uid); }

std::string activityText(const actRow& r) {
  // Lowered in the same way as needle(), so the filter ignores ASCII case. The blanks stop a word
  // from matching across two fields.
  return strutil::AsciiLower(r.Actor + " " + r.Title + " " + r.Excerpt + " " + r.District);
}

// ---- loads ----

term::Cmd followList::init(Model& m) {
  if (loaded) fresh = true;
  return reload(m);
}

term::Cmd followList::reload(Model& m) {
  // Answers to anything asked before this point now fail the generation check in onPage and
  // onLive.
  ++gen;
  loading = true;
  stale = false;  // as a thread list's reload: the answer holds what was marked
  // A further page still under way will be dropped by its old generation and so could not clear
  // this mark itself.
  loadingMore = false;
  failed = false;
  std::shared_ptr<cache::Layer> layer = m.d.Layer;
  Context c = ctx(m.d);
  auto wrap = [id = uid, g = gen](cache::Entry<client::ActivityPage> e, Error err, bool isFresh) -> term::Msg {
    return activityMsg{
        .uid = id, .gen = g, .page = std::move(e.Value), .offline = e.Offline, .err = std::move(err), .fresh = isFresh};
  };
  // Without a layer there is just one answer, so it is marked fresh at once.
  if (!layer) return pageCmd(m, "", activityMsg{.uid = uid, .gen = gen, .fresh = true});
  return cachedThenFresh(
      [layer]() -> std::optional<cache::Entry<client::ActivityPage>> {
        if (!layer->Cache) return std::nullopt;
        return layer->Cache->Activity();
      },
      [layer, c]() { return layer->RefreshActivity(c); }, wrap);
}

term::Cmd followList::refresh(Model& m, bool replace) {
  // The callback may run after the list is closed; a weak pointer neither keeps the list alive nor
  // dangles.
  std::weak_ptr<followList> self = weak_from_this();
  return tui::refresh(m, socialKey(uid), replace, [&m, self](bool rep) -> term::Cmd {
    auto l = self.lock();
    if (!l) return {};
    // When no refresh can be sent now, the list is only marked; onPage makes up for it after the
    // next fresh page.
    if (!l->loaded || l->loading || !m.d.Layer || !m.d.API) {
      l->stale = true;
      return {};
    }
    return layerCmd(
        m.d, [](const cache::Layer& layer, const Context& c) { return layer.RefreshActivity(c); },
        [id = l->uid, g = l->gen, rep](client::ActivityPage p, bool off, Error err) -> term::Msg {
          return liveActivityMsg{.uid = id, .gen = g, .page = std::move(p), .offline = off, .err = std::move(err),
                                 .replace = rep};
        });
  });
}

term::Cmd followList::maybeMore(Model& m) {
  // Under a filter the end of the shown rows says little about the end of the loaded ones, so
  // moving there fetches nothing.
  if (!filter.empty() || !canLoadMore() || !nearEnd()) return {};
  return fetchMore(m);
}

// Asked for by key, so neither the filter nor the distance to the end matters here.
term::Cmd followList::loadMore(Model& m) { return canLoadMore() ? fetchMore(m) : term::Cmd{}; }

term::Cmd followList::fetchMore(Model& m) {
  loadingMore = true;
  // The generation is not raised: the page belongs to the rows already held and is added to them.
  return pageCmd(m, next, activityMsg{.uid = uid, .gen = gen, .fresh = true, .more = true});
}

term::Cmd followList::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<activityMsg>()) return onPage(m, *p);
  if (const auto* l = msg.as<liveActivityMsg>()) return onLive(m, *l);
  return {};
}

term::Cmd followList::onPage(Model& m, const activityMsg& msg) {
  if (msg.uid != uid || msg.gen != gen) return {};
  pageStep step =
      foldPage(m, *this, msg.fresh, msg.more, msg.offline, msg.err, "load the activity of the people you follow");
  if (step == pageStep::drop) return {};
  std::vector<actRow> rs = rowActivity(msg.page.Items);
  if (step == pageStep::append) {
    appendRows(std::move(rs), msg.page.NextCursor);
    return {};
  }
  setRows(std::move(rs), msg.page.NextCursor);
  // reload() cleared the mark, so finding it set means a refresh was wanted while this page was
  // loading. A cached page does not settle it, as the fresh one is still to come. The mark is
  // cleared before refresh(), which may set it again.
  if (msg.fresh && stale) {
    stale = false;
    return join({maybeMore(m), refresh(m, false)});
  }
  return maybeMore(m);
}

term::Cmd followList::onLive(Model& m, const liveActivityMsg& msg) {
  // A failed live refresh passes without a notice; the rows and the stale mark stay as they are.
  if (msg.uid != uid || msg.gen != gen || msg.err) return {};
  noteFresh(m, msg.offline);
  stale = false;
  applyLive(rowActivity(msg.page.Items), msg.page.NextCursor, msg.replace);
  return {};
}

// ---- the filter ----

std::string followList::needle() const { return strutil::AsciiLower(filter); }

// ---- keys ----

term::Cmd followList::key(Model& m, keyID id, const term::Key& k) {
  if (listNav::move(id, shownCount())) return maybeMore(m);
  switch (id) {
    case keyOpen:
      if (const actRow* r = selected()) {
        // Built from the activity row's own fields; the thread's other fields keep their defaults.
        threadRow t{.ID = r->ThreadID,
                    .District = r->District,
                    .Title = r->Title,
                    .Nuvrel = r->Nuvrel,
                    .NuvrelKey = r->NuvrelKey,
                    .DistrictKey = r->DistrictKey};
        return openThreadFrom(m, r->PostID, t);
      }
      return {};
    case keyBack:
      // The first esc only clears a filter and the next one leaves. Another key bound to back
      // leaves at once, filter or not.
      if (keyName(k) == "esc" && !filter.empty()) {
        int64_t keep = selectedID();
        filter.clear();
        refilter(keep);
        return {};
      }
      return pop(m);
    case keyFilter: editing = true; break;
    case keyMore:
      if (allLoaded()) notice(m, kNothingMore);
      return loadMore(m);
    default: return {};
  }
  return maybeMore(m);
}

term::Cmd followList::typed(Model& m, const term::Msg& msg) {
  // Read before the filter changes, so that refilter() can look for the same row among those then
  // shown.
  int64_t keep = selectedID();
  const auto* k = msg.as<term::KeyPressMsg>();
  const std::string name = k != nullptr ? keyName(*k) : std::string();
  // Down may bring the next page into reach.
  if (auto moved = listNav::moveWhileTyping(name, shownCount())) return *moved == keyDown ? maybeMore(m) : term::Cmd{};
  if (name == "esc") {
    filter.clear();
    editing = false;
  } else if (name == "enter") {
    // Enter ends the typing but keeps the filter, while esc drops it.
    editing = false;
  } else {
    typeInFilter(filter, msg);
  }
  refilter(keep);
  return {};
}

std::vector<std::string> followList::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (editing) return filterTypingHints();
  std::vector<std::string> out = hs({keyOpen});
  // Quitting is hinted only when this list is the sole screen on the stack, and only if the key
  // has a hint.
  if (m.stack.size() == 1) {
    if (std::string q = hintFor(keyQuit, ctxHome); !q.empty()) out.push_back(std::move(q));
  }
  for (auto& h : hs({keyDown, keyNew, keyFollow, keyFilter, keyGo, keyHelp, keyMail, keyMute, keyProfile})) {
    out.push_back(std::move(h));
  }
  return out;
}

}  // namespace nuvrel::tui
