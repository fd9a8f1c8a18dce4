// The directory of zones and districts, subscriptions to them, and the thread lists.
#include <algorithm>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

using SubsMap = std::map<std::int64_t, std::map<std::string, std::int64_t>>;

// The district as listed: its thread count, last activity and the member's subscription; its
// nuvrels, each counting its own threads, only when `withNuvrels` (the one-district read).
client::District districtView(const State& s, const client::District& d, std::int64_t account, bool withNuvrels) {
  // Works on a copy, so the figures filled in below never reach the stored district.
  client::District v = d;
  v.ThreadCount = 0;
  for (const auto& [id, t] : s.content.threads) {
    if (t.District != d.Slug) continue;
    ++v.ThreadCount;
    // A last activity already set on the stored district stays unless a thread is newer.
    if (!v.LastActivity || t.LastActivity > *v.LastActivity) v.LastActivity = t.LastActivity;
  }
  const auto subs = s.content.districtSubs.find(account);
  v.Subscribed = subs != s.content.districtSubs.end() && subs->second.contains(d.Slug);
  // Must be counted before the list is cleared below, or a district listed without its nuvrels
  // would report 0.
  v.NuvrelCount = static_cast<std::int64_t>(d.Nuvrels.size());
  if (!withNuvrels) v.Nuvrels.clear();
  // One branch yields a temporary, so the expression gives a copy either way, and binding it to
  // the const reference keeps that copy alive to the end of the function.
  const auto& nuvrelSubs = s.content.nuvrelSubs.contains(account) ? s.content.nuvrelSubs.at(account)
                                                                   : std::map<std::string, std::int64_t>{};
  for (client::Nuvrel& n : v.Nuvrels) {
    // Nuvrel subscriptions are keyed by "district/nuvrel", since the slug is matched within its
    // district.
    n.Subscribed = nuvrelSubs.contains(d.Slug + "/" + n.Slug);
    n.ThreadCount = 0;
    for (const auto& [id, t] : s.content.threads) {
      if (t.District != d.Slug || !t.Nuvrel || t.Nuvrel->Slug != n.Slug) continue;
      ++n.ThreadCount;
      if (!n.LastActivity || t.LastActivity > *n.LastActivity) n.LastActivity = t.LastActivity;
    }
  }
  return v;
}

// POST subscribes and DELETE unsubscribes the member to the area named by the path.
RouteFn subscription(SubsMap Content::*subs, bool on, bool zone) {
  // One handler serves zones and districts, both ways: the member pointer picks the map to change.
  // The values are captured by copy because the handler runs long after this function has
  // returned.
  return [subs, on, zone](Call& c) {
    const std::string& slug = c.Param(zone ? "zone" : "district");
    // Called only for its refusal: an unknown slug ends in 404 before any subscription is touched.
    zone ? (void)FindZone(c.state, slug) : (void)FindDistrict(c.state, slug);
    auto& mine = (c.state.content.*subs)[c.me->id];
    if (on) {
      // emplace leaves an existing entry alone, so subscribing twice keeps the time of the first.
      mine.emplace(slug, c.state.NowMs());
    } else {
      // Erasing a slug that is not there does nothing, so a repeated unsubscribe still succeeds.
      mine.erase(slug);
    }
    return NoContent();
  };
}

Answer zones(Call& c) {
  std::vector<client::Zone> out = c.state.content.zones;
  const auto& subs = c.state.content.zoneSubs[c.me->id];
  // The flag is set on copies because it depends on who asks; the stored zones stay the same for
  // everyone.
  for (auto& z : out) z.Subscribed = subs.contains(z.Slug);
  std::ranges::sort(out, {}, &client::Zone::SortOrder);
  return RawJSON(200, R"({"zones":)" + client::json::Encode(out) + "}");
}

Answer districts(Call& c) {
  const std::string zone = c.Query("zone").value_or("");
  std::vector<client::District> out;
  for (const auto& d : c.state.content.districts) {
    // An unknown zone gives an empty list here, not a 404.
    if (zone.empty() || d.Zone == zone) out.push_back(districtView(c.state, d, c.me->id, false));
  }
  return RawJSON(200, R"({"districts":)" + client::json::Encode(out) + "}");
}

Answer district(Call& c) {
  const auto& d = FindDistrict(c.state, c.Param("district"));
  return RecordAnswer(200, districtView(c.state, d, c.me->id, true));
}

Answer districtThreads(Call& c) {
  const std::string slug = FindDistrict(c.state, c.Param("district")).Slug;
  client::ThreadPage page = ThreadList(c, [&](const client::Thread& t) { return t.District == slug; });
  // Slow mode and the moved notice belong to the district as a whole, so they are added after
  // paging and appear on every page, even an empty one.
  if (auto s = c.state.content.slowModes.find(slug); s != c.state.content.slowModes.end()) page.SlowMode = s->second;
  if (auto m = c.state.content.moved.find(slug); m != c.state.content.moved.end()) page.Moved = m->second;
  return RecordAnswer(200, page);
}

Answer zoneThreads(Call& c) {
  const std::string zone = FindZone(c.state, c.Param("zone")).Slug;
  const auto& ds = c.state.content.districts;
  return RecordAnswer(200, ThreadList(c, [&](const client::Thread& t) {
                        const auto d = std::ranges::find(ds, t.District, &client::District::Slug);
                        // A thread whose district is not listed belongs to no zone and is left
                        // out.
                        return d != ds.end() && d->Zone == zone;
                      }));
}

Answer feed(Call& c) {
  // A thread qualifies through its district or its zone; a member with neither subscription gets
  // an empty page.
  return RecordAnswer(200, ThreadList(c, [&](const client::Thread& t) { return SubscribedTo(c.state, c.me->id, t); }));
}

Answer discover(Call& c) {
  // Only the exact value "true" switches the exclusion on; "1" or "TRUE" leaves subscribed threads
  // in the list.
  const bool exclude = c.Query("exclude_subscribed").value_or("") == "true";
  return RecordAnswer(
      200, ThreadList(c, [&](const client::Thread& t) { return !exclude || !SubscribedTo(c.state, c.me->id, t); }));
}

}  // namespace

void AddDirectoryRoutes(Router& r) {
  r.Add("GET", "/v1/zones", Access::Member, zones);
  r.Add("POST", "/v1/zones/{zone}/subscribe", Access::Member, subscription(&Content::zoneSubs, true, true));
  r.Add("DELETE", "/v1/zones/{zone}/subscribe", Access::Member, subscription(&Content::zoneSubs, false, true));
  r.Add("GET", "/v1/zones/{zone}/threads", Access::Member, zoneThreads);
  r.Add("GET", "/v1/districts", Access::Member, districts);
  r.Add("GET", "/v1/districts/{district}", Access::Member, district);
  r.Add("POST", "/v1/districts/{district}/subscribe", Access::Member,
        subscription(&Content::districtSubs, true, false));
  r.Add("DELETE", "/v1/districts/{district}/subscribe", Access::Member,
        subscription(&Content::districtSubs, false, false));
  r.Add("GET", "/v1/districts/{district}/threads", Access::Member, districtThreads);
  r.Add("GET", "/v1/feed", Access::Member, feed);
  r.Add("GET", "/v1/threads", Access::Member, discover);
}

}  // namespace nuvrel::testboard
