/*
 * Builds the commands that fetch the board, the directories, threads and thread lists, and wraps
 * each answer in a message. Most go through load, which with a cache layer answers from the saved
 * copy and from a refresh, and without one makes a single direct call. Filtered lists and further
 * pages go through directList, straight to the service. Each command copies the API pointer,
 * context and arguments while it is built, so it does not touch the model when it runs. The list
 * identifier and generation pass unchanged into the list messages.
 */
#include "tui/core/apicmd.hpp"
#include "tui/core/loaders.hpp"

#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "client/digest.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"

namespace nuvrel::tui {

namespace {

template <class V>
using entry = cache::Entry<V>;

// The parameters are all strings, so a swapped pair still compiles; the order is sort, tag,
// nuvrel, place, cursor.
client::ListOpts listOpts(std::string sort, std::string tag = {}, std::string nuvrel = {}, std::string place = {},
                          std::string cursor = {}) {
  client::ListOpts o;
  o.Sort = std::move(sort);
  o.Tag = std::move(tag);
  o.Nuvrel = std::move(nuvrel);
  o.Place = std::move(place);
  o.Cursor = std::move(cursor);
  return o;
}

client::DiscoverOpts discoverOpts(std::string sort, std::string cursor = {}) {
  client::DiscoverOpts o;
  o.Sort = std::move(sort);
  o.Cursor = std::move(cursor);
  return o;
}

// A direct call as an entry: fresh, never offline.
template <class V>
Result<entry<V>> asEntry(Result<V> r) {
  if (!r) return std::unexpected(r.error());
  return entry<V>{.Value = std::move(*r)};
}

// The saved copy and the refresh through the layer; without a layer only the direct call, which
// counts as fresh.
template <class Read, class Refresh, class Direct, class Wrap>
term::Cmd load(Model& m, Read read, Refresh refresh, Direct direct, Wrap wrap) {
  // Taken now, while the model is at hand; the commands below capture this copy.
  Context c = ctx(m.d);
  if (auto layer = m.d.Layer) {
    auto store = layer->Cache;
    return cachedThenFresh(
        [store, read]() -> decltype(read(*store)) {
          // A layer may come without a store. The saved half then sends no message and the refresh
          // still runs. The explicit return type is needed because this nullopt and the read's
          // optional are different types.
          if (!store) return std::nullopt;
          return read(*store);
        },
        [layer, c, refresh] { return refresh(*layer, c); }, std::move(wrap));
  }
  // With neither a layer nor an API there is nobody to ask, and the command is empty.
  if (!m.d.API) return {};
  return [api = m.d.API, c, direct, wrap]() -> term::Msg {
    auto r = asEntry(direct(*api, c));
    // A failure still sends a message, with an empty entry beside the error. It is marked fresh
    // because no later answer follows. The decltype does not evaluate its operand, so naming the
    // type from a failed result is fine.
    if (!r) return wrap(std::remove_cvref_t<decltype(*r)>{}, r.error(), true);
    return wrap(std::move(*r), Error{}, true);
  };
}

template <class MsgT>
auto entryWrap() {
  // The entry's type is left open, so the same wrapper serves whichever message has these three
  // members.
  return [](auto e, Error err, bool fresh) -> term::Msg { return MsgT{.e = std::move(e), .err = std::move(err), .fresh = fresh}; };
}

// A directory answer, stamped with the subscription changes made before it was asked.
template <class MsgT>
auto directoryWrap(const Model& m) {
  // Read while the command is built, not when the answer arrives. If 4 changes were made by then
  // and a fifth comes while the call is out, the answer carries 4 and can be told to be older than
  // change 5.
  return [asked = m.subChanges](auto e, Error err, bool fresh) -> term::Msg {
    return MsgT{.e = std::move(e), .err = std::move(err), .fresh = fresh, .asked = asked};
  };
}

auto listWrap(int64_t uid, int64_t gen) {
  return [uid, gen](entry<client::ThreadPage> e, Error err, bool fresh) -> term::Msg {
    // Leaves the message's more flag at its default, as this wrapper is used for first pages.
    // Moving the page out does not disturb the entry's offline flag, read after it.
    return listMsg{.uid = uid, .gen = gen, .page = std::move(e.Value), .fresh = fresh, .offline = e.Offline, .err = std::move(err)};
  };
}

// One call straight to the service, read when the command runs.
template <class Call>
term::Cmd directList(Model& m, int64_t uid, int64_t gen, bool more, Call call) {
  // Without an API no message comes at all, not even an error.
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), uid, gen, more, call = std::move(call)]() -> term::Msg {
    // There is one answer and it is fresh; the caller says whether it is a further page.
    listMsg out{.uid = uid, .gen = gen, .more = more, .fresh = true};
    takeAnswer(call(*api, c), out.page, out.err);
    return out;
  };
}

}  // namespace

Result<client::ThreadPage> zonePage(const Context& c, client::API& api, std::string_view zone, const client::ListOpts& o) {
  // Zone lists are a separate interface that an API object may or may not implement. Without it
  // the caller gets an error, which it can tell from a zone with no threads.
  if (auto* z = dynamic_cast<client::zoneThreadser*>(&api)) return z->ZoneThreads(c, zone, o);
  return std::unexpected(errors::Fail("zone lists are not available on this connection"));
}

term::Cmd cmdBoard(Model& m) {
  // The pattern of the loaders below: the saved read, the refresh through the layer, the direct
  // call, then the wrapper that makes the message.
  return load(
      m, [](cache::Cache& s) { return s.Board(); },
      [](const cache::Layer& l, const Context& c) { return l.RefreshBoard(c); },
      [](client::API& a, const Context& c) { return a.Board(c); }, entryWrap<boardMsg>());
}

term::Cmd cmdZones(Model& m) {
  return load(
      m, [](cache::Cache& s) { return s.Zones(); },
      [](const cache::Layer& l, const Context& c) { return l.RefreshZones(c); },
      [](client::API& a, const Context& c) { return a.Zones(c); }, directoryWrap<zonesMsg>(m));
}

// Two independent loads, so up to four messages: a saved and a fresh answer for each list.
term::Cmd cmdTaxonomy(Model& m) { return join({cmdZones(m), cmdDistricts(m)}); }

term::Cmd cmdDistricts(Model& m) {
  // The three calls must be given the same argument; otherwise the saved copy and the fresh answer
  // would describe different lists.
  return load(
      m, [](cache::Cache& s) { return s.Districts(""); },
      [](const cache::Layer& l, const Context& c) { return l.RefreshDistricts(c, ""); },
      [](client::API& a, const Context& c) { return a.Districts(c, ""); }, directoryWrap<districtsMsg>(m));
}

// Works out one digest per post, in post order, so sums[i] belongs to Posts[i]: three posts give
// three sums. This happens inside the command, before the message reaches the model.
threadMsg withSums(threadMsg m) {
  const client::Thread* t = m.t.peek();
  // With no thread to read, the message goes on without sums.
  if (t == nullptr) return m;
  auto sums = std::make_shared<std::vector<uint64_t>>();
  sums->reserve(t->Posts.size());
  for (const auto& p : t->Posts) sums->push_back(client::json::Digest(p));
  m.sums = std::move(sums);
  return m;
}

term::Cmd cmdThread(Model& m, int64_t id) {
  return load(
      m, [id](cache::Cache& s) { return s.Thread(id); },
      [id](const cache::Layer& l, const Context& c) { return l.RefreshThread(c, id); },
      [id](client::API& a, const Context& c) { return a.Thread(c, id); },
      [id](entry<client::Thread> e, Error err, bool fresh) -> term::Msg {
        // Used for the saved and the fresh answer alike, so both carry sums. The id is passed
        // separately because a failed load has just an empty entry, which could not say which
        // thread was asked for.
        return withSums({.id = id, .t = std::move(e.Value), .offline = e.Offline, .err = std::move(err), .fresh = fresh});
      });
}

term::Cmd cmdFeed(Model& m, int64_t uid, int64_t gen, const std::string& sort) {
  // The sort is captured by value: the parameter is a reference, and the command may run after the
  // caller's string is gone.
  return load(
      m, [sort](cache::Cache& s) { return s.Feed(sort); },
      [sort](const cache::Layer& l, const Context& c) { return l.RefreshFeed(c, sort); },
      [sort](client::API& a, const Context& c) { return a.Feed(c, listOpts(sort)); }, listWrap(uid, gen));
}

term::Cmd cmdDistrictThreads(Model& m, int64_t uid, int64_t gen, const std::string& district, const std::string& sort,
                             const std::string& tag, const std::string& nuvrel, const std::string& place) {
  // The cached calls take a district and a sort and nothing else, so a filtered list cannot be
  // told apart there. One filter is enough to go direct: a tag alone gives a single fresh answer
  // and no saved one.
  if (!tag.empty() || !nuvrel.empty() || !place.empty()) {
    client::ListOpts o = listOpts(sort, tag, nuvrel, place);
    return directList(m, uid, gen, false, [district, o](client::API& a, const Context& c) { return a.DistrictThreads(c, district, o); });
  }
  return load(
      m, [district, sort](cache::Cache& s) { return s.DistrictThreads(district, sort); },
      [district, sort](const cache::Layer& l, const Context& c) { return l.RefreshDistrictThreads(c, district, sort); },
      [district, sort](client::API& a, const Context& c) { return a.DistrictThreads(c, district, listOpts(sort)); },
      listWrap(uid, gen));
}

term::Cmd cmdDiscover(Model& m, int64_t uid, int64_t gen, const std::string& sort) {
  return load(
      m, [sort](cache::Cache& s) { return s.Discover(sort); },
      [sort](const cache::Layer& l, const Context& c) { return l.RefreshDiscover(c, sort); },
      [sort](client::API& a, const Context& c) { return a.Discover(c, discoverOpts(sort)); }, listWrap(uid, gen));
}

term::Cmd cmdZoneThreads(Model& m, int64_t uid, int64_t gen, const std::string& zone, const std::string& sort,
                         const std::string& cursor) {
  // Needs a first page, a layer with a store, and an API that offers zone lists. The cast of a
  // null API pointer gives null, so that case also goes the direct way.
  bool cached = cursor.empty() && m.d.Layer && m.d.Layer->Cache && dynamic_cast<client::zoneThreadser*>(m.d.API.get());
  if (cached) {
    return load(
        m, [zone, sort](cache::Cache& s) { return s.ZoneThreads(zone, sort); },
        [zone, sort](const cache::Layer& l, const Context& c) { return l.RefreshZoneThreads(c, zone, sort); },
        [zone, sort](client::API& a, const Context& c) { return zonePage(c, a, zone, listOpts(sort)); },
        listWrap(uid, gen));
  }
  client::ListOpts o = listOpts(sort, {}, {}, {}, cursor);
  // A cursor marks a further page: with one, more is true; a first page that could not use the
  // cache comes through here with more false.
  return directList(m, uid, gen, !cursor.empty(), [zone, o](client::API& a, const Context& c) { return zonePage(c, a, zone, o); });
}

term::Cmd cmdMore(Model& m, int64_t uid, int64_t gen, const std::string& district, const std::string& sort,
                  const std::string& tag, const std::string& nuvrel, const std::string& place, const std::string& cursor) {
  client::ListOpts o = listOpts(sort, tag, nuvrel, place, cursor);
  return directList(m, uid, gen, true, [district, o](client::API& a, const Context& c) {
    // No district means the feed. The filters and the cursor are passed on in both cases.
    return district.empty() ? a.Feed(c, o) : a.DistrictThreads(c, district, o);
  });
}

term::Cmd cmdMoreDiscover(Model& m, int64_t uid, int64_t gen, const std::string& sort, const std::string& cursor) {
  client::DiscoverOpts o = discoverOpts(sort, cursor);
  return directList(m, uid, gen, true, [o](client::API& a, const Context& c) { return a.Discover(c, o); });
}

term::Cmd cmdVocab(Model& m, int64_t uid, const std::string& district) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), uid, district]() -> term::Msg {
    // The district is sent back with the answer, so the receiver can tell which vocabulary it got,
    // even when the call failed.
    vocabMsg out{.uid = uid, .district = district};
    takeAnswer(api->District(c, district), out.d, out.err);
    return out;
  };
}

// Uses the keyed refreshes instead of load, the same three that a live stream asks for when it
// comes back from reconnecting.
term::Cmd cmdRail(Model& m) { return join({refreshWho(m), refreshActs(m), refreshUnread(m)}); }

}  // namespace nuvrel::tui
