#include "tui/writing/send.hpp"

#include <utility>

#include "base/strutil.hpp"
#include "cache/layer.hpp"
#include "client/api.hpp"
#include "client/client.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/pickers.hpp"
#include "tui/home/place_field.hpp"

namespace nuvrel::tui {

namespace {

// The answer's value behind the message's field, an empty record on failure.
template <class T>
std::shared_ptr<T> kept(Result<T>& r, Error& err) {
  if (!r) {
    err = r.error();
    return std::make_shared<T>();
  }
  return std::make_shared<T>(std::move(*r));
}

client::NewThread newThread(const composeSend& s) {
  client::NewThread t;
  t.District = s.district;
  t.Nuvrel = s.nuvrel;
  t.Subnuvrel = s.subnuvrel;
  t.Place = s.place;
  t.Title = s.title;
  t.Body = s.body;
  t.Tags = s.tags;
  t.AckVersion = s.ackVersion;
  t.Listing = s.listing;
  return t;
}

Result<client::Thread> sendThread(client::API& a, const Context& c, const composeSend& s) {
  if (!s.subnuvrel.empty()) return a.CreateThreadIn(c, newThread(s));
  if (!s.ackVersion.empty()) return a.CreateListingWith(c, newThread(s));
  if (!s.place.empty()) return a.CreateThreadAt(c, s.district, s.nuvrel, s.place, s.title, s.body, s.tags);
  if (!s.nuvrel.empty()) return a.CreateThreadInNuvrel(c, s.district, s.nuvrel, s.title, s.body, s.tags);
  return a.CreateThread(c, s.district, s.title, s.body, s.tags);
}

composeDoneMsg send(client::API& a, const Context& c, const composeSend& s) {
  composeDoneMsg out;
  switch (s.mode) {
    case 0: {
      auto r = sendThread(a, c, s);
      out.thread = kept(r, out.err);
      break;
    }
    case 1: {
      auto r = s.ackVersion.empty() ? a.Reply(c, s.threadID, s.body, s.parentID)
                                    : a.ReplyAck(c, s.threadID, s.body, s.parentID, s.ackVersion);
      out.post = kept(r, out.err);
      break;
    }
    case 2: {
      auto r = a.EditPost(c, s.postID, s.body);
      out.post = kept(r, out.err);
      break;
    }
    case 3: {
      auto r = a.ReplyDM(c, s.convID, s.body);
      out.dm = kept(r, out.err);
      break;
    }
    case 4: {
      out.to = recipientOf(s.title);
      auto r = s.reThread != 0 ? a.SendDMAbout(c, out.to, s.body, s.reThread, s.ackVersion) : a.SendDM(c, out.to, s.body);
      out.dm = kept(r, out.err);
      break;
    }
    default: {
      auto r = a.CreateAppeal(c, s.actionID, s.body);
      out.appeal = kept(r, out.err);
      break;
    }
  }
  return out;
}

}  // namespace

std::string recipientOf(std::string_view title) {
  std::string_view t = strutil::TrimSpace(title);
  if (!t.empty() && t.front() == '@') t.remove_prefix(1);
  return std::string(t);
}

composeSend sendOf(Model&, const composer& c) {
  composeSend s{.mode = c.mode, .title = c.titleEd.text(), .body = c.bodyEd.text()};
  s.threadID = c.threadID;
  s.parentID = c.parentID;
  s.postID = c.postID;
  s.convID = c.convID;
  s.actionID = c.actionID;
  s.reThread = c.reThread;
  s.ackVersion = c.ackVersion;
  s.connected = c.connected;
  if (c.mode == modeThread) {
    s.district = c.district;
    s.nuvrel = nuvrelSlug(c);
    if (!s.nuvrel.empty()) s.subnuvrel = c.subnuvrel;
    s.place = placePath(c);
    s.tags = c.chosenTags();
    s.agentsMay = c.agentsMay && c.hasField(fieldAgents);
  }
  return s;
}

term::Cmd cmdCompose(Model& m, const composer& c) { return cmdSend(m, c.id(), sendOf(m, c)); }

term::Cmd cmdSend(Model& m, formID form, composeSend s) {
  if (!m.d.API) return {};
  // Only threads and replies carry these marks; the other modes never do.
  if (s.mode != 0) {
    s.nuvrel.clear();
    s.subnuvrel.clear();
    s.listing.reset();
  }
  Context cx = ctx(m.d);
  if (s.connected && (s.mode == 0 || s.mode == 1)) cx = client::WithConnected(cx);
  if (s.agentsMay) cx = client::WithAgentsMayAnswer(cx);
  return [api = m.d.API, cx, form, s = std::move(s)]() -> term::Msg {
    composeDoneMsg out = send(*api, cx, s);
    out.c = form;
    out.mode = s.mode;
    return out;
  };
}

term::Cmd cmdRefreshThread(Model& m, int64_t id) {
  if (!m.d.Layer) return {};
  return [layer = m.d.Layer, c = ctx(m.d), id]() -> term::Msg {
    auto r = layer->RefreshThread(c, id);
    threadMsg out{.id = id, .fresh = true};
    if (r) {
      out.t = std::move(r->Value);
      out.offline = r->Offline;
    } else {
      out.err = r.error();
    }
    return out;
  };
}

term::Cmd cmdBoost(Model& m, int64_t id, bool want) {
  return apiCmd<boostMsg>(
      m.d, [id, want](client::API& a, const Context& c) { return want ? a.Boost(c, id) : a.Unboost(c, id); },
      {.id = id, .want = want});
}

term::Cmd cmdDelete(Model& m, int64_t id, int64_t threadID) {
  return apiCmd<deleteMsg>(m.d, [id](client::API& a, const Context& c) { return a.DeletePost(c, id); },
                           {.id = id, .thread = threadID});
}

term::Cmd cmdSubscribe(Model& m, bool zone, bool want, const std::string& slug) {
  return apiCmd<subMsg>(
      m.d,
      [zone, want, slug](client::API& a, const Context& c) {
        if (zone) return want ? a.SubscribeZone(c, slug) : a.UnsubscribeZone(c, slug);
        return want ? a.SubscribeDistrict(c, slug) : a.UnsubscribeDistrict(c, slug);
      },
      {.zone = zone, .slug = slug, .want = want});
}

}  // namespace nuvrel::tui
