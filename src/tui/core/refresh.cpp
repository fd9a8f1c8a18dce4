#include "tui/core/refresh.hpp"

#include <utility>
#include <vector>

#include "cache/layer.hpp"
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/mail.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

refresher& refresherFor(Model& m, const std::string& key) {
  if (!m.rf) m.rf.emplace();
  return m.rf->byKey[key];
}

term::Cmd startRefresh(const std::string& key, refresher& r) {
  bool replace = std::exchange(r.replace, false);
  term::Cmd fetch = r.build ? r.build(replace) : term::Cmd{};
  if (!fetch) return {};
  r.inflight = true;
  ++r.started;
  return [key, fetch = std::move(fetch)]() -> term::Msg { return refreshedMsg{key, fetch()}; };
}

// A direct call whose answer fills the message's field.
template <class MsgT, auto Field, class Call>
refreshBuilder apiBuilder(Model& m, Call call) {
  return [&m, call](bool) { return apiValueCmd<MsgT, Field>(m.d, call); };
}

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
  if (!q.subnuvrel.empty()) return direct(subnuvrelPage(c, api, q.slug, q.nuvrel, q.subnuvrel, q.sort, q.tag, ""));
  bool filtered = !q.tag.empty() || !q.nuvrel.empty() || !q.place.empty();
  if (layer && q.kind == listHot) return layer->RefreshDiscover(c, q.sort);
  if (layer && q.kind == listHome) return layer->RefreshFeed(c, q.sort);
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
  if (!l.loaded || l.loading) {
    l.stale = true;
    return {};
  }
  listQuery q{.uid = l.uid, .gen = l.gen, .kind = l.kind, .slug = l.slug, .sort = l.sort.empty() ? m.defaultSort : l.sort,
              .tag = l.tag, .nuvrel = l.nuvrel, .subnuvrel = l.subnuvrel, .place = l.place, .replace = replace};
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

// Reloads a list on top now; a covered one only when it is seen again.
void listOnView(Model& m, threadList& l, bool onTop, bool replace, std::vector<term::Cmd>& asks) {
  if (onTop) {
    asks.push_back(refreshList(m, l, replace));
  } else {
    l.stale = true;
  }
}

}  // namespace

term::Cmd refresh(Model& m, const std::string& key, bool replace, refreshBuilder build) {
  refresher& r = refresherFor(m, key);
  r.build = std::move(build);
  r.replace = r.replace || replace;
  if (r.inflight) {
    r.again = true;
    return {};
  }
  return startRefresh(key, r);
}

term::Cmd onRefreshed(Model& m, const refreshedMsg& msg) {
  if (!m.rf) return {};
  auto it = m.rf->byKey.find(msg.key);
  if (it == m.rf->byKey.end()) return {};
  it->second.inflight = false;
  std::vector<term::Cmd> cmds;
  if (msg.msg) cmds.push_back(update(m, msg.msg));
  // The handler may have asked the same key again: find the refresher anew.
  refresher& r = m.rf->byKey[msg.key];
  if (r.again && !r.inflight) {
    r.again = false;
    cmds.push_back(startRefresh(msg.key, r));
  }
  return join(std::move(cmds));
}

const refresher* refresherOf(const Model& m, const std::string& key) {
  if (!m.rf) return nullptr;
  auto it = m.rf->byKey.find(key);
  return it == m.rf->byKey.end() ? nullptr : &it->second;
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
    if (!m.reader || m.reader->conv || m.reader->id != id || !m.reader->loaded) return {};
    return layerCmd(
        m.d, [id](const cache::Layer& l, const Context& c) { return l.RefreshThread(c, id); },
        [id](client::Thread t, bool offline, Error err) -> term::Msg {
          return threadMsg{.id = id, .t = std::move(t), .offline = offline, .err = std::move(err), .fresh = true, .live = true};
        });
  });
}

term::Cmd mailFetch(Model& m, bool quiet, bool replace) {
  auto wrap = [quiet, replace](client::ConversationPage p, bool offline, Error err) -> term::Msg {
    return mailMsg{.page = std::move(p), .offline = offline, .err = std::move(err), .fresh = true, .quiet = quiet, .replace = replace};
  };
  return layerOrAPICmd(
      m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshConversations(c); },
      [](client::API& a, const Context& c) { return a.Conversations(c, "", 0); }, std::move(wrap));
}

term::Cmd refreshMail(Model& m, bool replace) {
  return refresh(m, "mail", replace, [&m](bool rep) -> term::Cmd {
    const mailScreen* s = heldMail(m);
    if (s == nullptr || !s->loaded) return {};
    return mailFetch(m, true, rep);
  });
}

term::Cmd refreshList(Model& m, threadList& l, bool replace) {
  std::weak_ptr<threadList> list;
  for (const auto& s : m.stack) {
    if (s.get() == &l) list = std::static_pointer_cast<threadList>(s);
  }
  if (m.home.get() == &l) list = m.home;
  if (m.hp && m.hp->top.get() == &l) list = m.hp->top;
  if (m.hp && m.hp->node.get() == &l) list = m.hp->node;
  return refresh(m, "list:" + std::to_string(l.uid), replace, [&m, list](bool rep) -> term::Cmd {
    auto p = list.lock();
    return p ? listFetch(m, *p, rep) : term::Cmd{};
  });
}

term::Cmd liveLists(Model& m, bool replace) {
  std::vector<term::Cmd> asks;
  bool homeSeen = false;
  for (const auto& s : m.stack) {
    auto* l = dynamic_cast<threadList*>(s.get());
    if (l == nullptr) continue;
    homeSeen = homeSeen || l == m.home.get();
    listOnView(m, *l, s == m.stack.back(), replace, asks);
  }
  if (m.hp) {
    bool onTop = m.stack.back() == m.hp;
    for (const auto& l : {m.hp->sub, m.hp->top, m.hp->node}) {
      if (l) listOnView(m, *l, onTop, replace, asks);
    }
  } else if (m.home && !homeSeen) {
    m.home->stale = true;
  }
  return join(std::move(asks));
}

term::Cmd liveNuvrels(Model& m) {
  auto* dir = dynamic_cast<nuvrelList*>(m.stack.back().get());
  if (dir == nullptr || !m.d.API || !m.d.Layer) return {};
  std::string district = dir->district;
  term::Cmd zones = refresh(m, "zones:" + district, false, [&m, district](bool) { return cmdNuvrels(m, district, true); });
  term::Cmd all = refresh(m, "nuvrels", false, [&m](bool) {
    return layerCmd(
        m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshDistricts(c, ""); },
        [](std::vector<client::District> v, bool offline, Error err) -> term::Msg {
          return districtsMsg{.e = {.Value = std::move(v), .Offline = offline}, .err = std::move(err), .fresh = true};
        });
  });
  return join({std::move(zones), std::move(all)});
}

term::Cmd refreshVisible(Model& m, bool replace) {
  std::vector<term::Cmd> asks{liveLists(m, replace), refreshUnread(m), refreshActs(m), refreshWho(m)};
  if (m.reader) asks.push_back(m.reader->conv ? refreshConv(m, m.reader->id) : refreshThread(m, m.reader->id));
  if (mailOnStack(m) != nullptr) asks.push_back(refreshMail(m, replace));
  asks.push_back(refreshKey(m, "subs"));
  asks.push_back(liveNuvrels(m));
  return join(std::move(asks));
}

term::Cmd refreshNotices(Model& m) {
  return refresh(m, "notices", false, [&m](bool) { return cmdNotices(m); });
}

term::Cmd refreshKey(Model& m, const std::string& key) {
  if (key == "subs") return refresh(m, key, false, [&m](bool) { return cmdSubs(m); });
  if (key == "unread") return refreshUnread(m);
  if (key == "acts") return refreshActs(m);
  if (key == "who") return refreshWho(m);
  if (key == "notices") return refreshNotices(m);
  if (key == "mail") return refreshMail(m, false);
  if (auto id = convKeyID(key)) return refreshConv(m, *id);
  return {};
}

}  // namespace nuvrel::tui
