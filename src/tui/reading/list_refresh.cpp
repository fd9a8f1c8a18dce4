/*
 * Reloads one thread list in the background. refreshList hands refresh a callback keyed by the
 * list's uid; when run, it calls listFetch, which copies the query out of the list and returns a
 * command. That command runs fetchList, which picks the cache layer or a direct API call, and
 * answers with a liveListMsg carrying the page or the error. uid and gen travel through unchanged,
 * tying the answer to the list state it was asked for.
 */
#include <memory>
#include <utility>

#include "cache/layer.hpp"
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

// What one thread list's reload asks of the service, copied when its cycle starts.
struct listQuery {
  int64_t uid = 0, gen = 0;
  listKind kind = listHome;
  std::string slug, sort, tag, nuvrel, subnuvrel, place;
  bool replace = false;
};

Result<cache::Entry<client::ThreadPage>> fetchList(const listQuery& q, client::API& api,
                                                   const std::shared_ptr<cache::Layer>& layer, const Context& c) {
  auto direct = [](Result<client::ThreadPage> p) -> Result<cache::Entry<client::ThreadPage>> {
    if (!p) return std::unexpected(p.error());
    return cache::Entry<client::ThreadPage>{.Value = std::move(*p)};
  };
  client::ListOpts o;
  o.Sort = q.sort;
  if (q.kind == listZone) return direct(zonePage(c, api, q.slug, o));
  o.Tag = q.tag;
  o.Nuvrel = q.nuvrel;
  // A subnuvrel is settled before the layer is considered, so such a list goes to the API even
  // when a layer exists.
  if (!q.subnuvrel.empty()) return direct(subnuvrelPage(c, api, q.slug, q.nuvrel, q.subnuvrel, q.sort, q.tag, ""));
  bool filtered = !q.tag.empty() || !q.nuvrel.empty() || !q.place.empty();
  if (layer && q.kind == listHot) return layer->RefreshDiscover(c, q.sort);
  if (layer && q.kind == listHome) return layer->RefreshFeed(c, q.sort);
  // RefreshDistrictThreads takes only a slug and a sort, so a list narrowed by tag, nuvrel or
  // place falls through to the API call, whose options carry them.
  if (layer && !filtered && q.kind != listHot && q.kind != listHome) return layer->RefreshDistrictThreads(c, q.slug, q.sort);
  o.Place = q.place;
  if (q.kind == listHot) {
    client::DiscoverOpts d;
    d.Sort = q.sort;
    return direct(api.Discover(c, d));
  }
  if (q.kind == listHome) return direct(api.Feed(c, o));
  return direct(api.DistrictThreads(c, q.slug, o));
}

term::Cmd listFetch(Model& m, threadList& l, bool replace) {
  if (!m.d.API || l.ls.active()) return {};
  // A list without its first page, or with a load under way, is only marked stale; no request
  // starts.
  if (!l.loaded || l.loading) {
    l.stale = true;
    return {};
  }
  listQuery q{.uid = l.uid, .gen = l.gen, .kind = l.kind, .slug = l.slug, .sort = l.sort.empty() ? m.defaultSort : l.sort,
              .tag = l.tag, .nuvrel = l.nuvrel, .subnuvrel = l.subnuvrel, .place = l.place, .replace = replace};
  // The command owns copies and shared handles and never touches l, so the list may change or
  // close while the request runs.
  return [q = std::move(q), api = m.d.API, layer = m.d.Layer, c = ctx(m.d)]() -> term::Msg {
    auto r = fetchList(q, *api, layer, c);
    liveListMsg out{.uid = q.uid, .gen = q.gen, .sort = q.sort, .tag = q.tag, .nuvrel = q.nuvrel, .replace = q.replace};
    if (r) {
      out.page = std::move(r->Value);
      out.offline = r->Offline;
    } else {
      out.err = r.error();
    }
    return out;
  };
}

}  // namespace

term::Cmd refreshList(Model& m, threadList& l, bool replace) {
  // Held weakly so the callback does not keep the list alive; once it is gone, lock gives null and
  // the command is empty.
  std::weak_ptr<threadList> list = heldList(m, &l);
  return refresh(m, "list:" + std::to_string(l.uid), replace, [&m, list](bool rep) -> term::Cmd {
    auto p = list.lock();
    return p ? listFetch(m, *p, rep) : term::Cmd{};
  });
}

term::Cmd threadList::liveLists(Model& m, bool onTop, bool replace) {
  if (onTop) return refreshList(m, *this, replace);
  stale = true;
  return {};
}

}  // namespace nuvrel::tui
