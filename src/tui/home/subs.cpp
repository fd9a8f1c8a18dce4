/*
 * Loads the member's subscriptions into m.subs and answers from there whether a place is covered.
 * cmdSubs and freshSubs both end in a subsMsg, which onSubs installs whole; noteSubscribed edits
 * the loaded store in place when a single subscription changes. Until the first install,
 * coversThreadIn falls back on the flags of the directory rows. An install, and an edit of a
 * loaded store, also raises m.coverGen, the sign that earlier cover answers may no longer hold.
 */
#include "tui/home/subs.hpp"

#include <algorithm>
#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

std::string titleOr(std::string_view title, std::string_view slug) {
  // The test is on the cleaned title, so one that cleans away to nothing gives way to the slug
  // too.
  std::string t = oneLine(cleanTitle(title));
  return t.empty() ? cleanTag(slug) : t;
}

void subState::install(const client::Subscriptions& s) {
  zones.clear();
  districts.clear();
  nuvrels.clear();
  subnuvrels.clear();
  for (const auto& z : s.Zones) zones.push_back({.Slug = z.Slug, .Title = titleOr(z.Title, z.Slug)});
  for (const auto& d : s.Districts) {
    districts.push_back({.Slug = d.Slug, .Title = titleOr(d.Title, d.Slug), .Zone = d.Zone});
  }
  for (const auto& n : s.Nuvrels) {
    nuvrels.push_back({.District = n.District,
                       .DistrictTitle = titleOr(n.DistrictTitle, n.District),
                       .Slug = n.Slug,
                       .Title = titleOr(n.Title, n.Slug)});
  }
  for (const auto& x : s.Subnuvrels) {
    // An entry whose slug cleans to nothing would have no name to show, so it is skipped.
    if (cleanTag(x.Slug).empty()) continue;
    subnuvrels.push_back({.Slug = x.Slug,
                          .Title = titleOr(x.Title, x.Slug),
                          .District = x.District,
                          .Nuvrel = x.Nuvrel,
                          .NuvrelTitle = titleOr(x.NuvrelTitle, x.Nuvrel),
                          .Held = x.Held});
  }
  // Set even when all four lists are empty: having no subscriptions is an answer, unlike not
  // having heard yet.
  loaded = true;
}

bool subState::hasZone(std::string_view slug) const { return std::ranges::find(zones, slug, &subLevel::Slug) != zones.end(); }

bool subState::hasDistrict(std::string_view slug) const {
  return std::ranges::find(districts, slug, &subLevel::Slug) != districts.end();
}

bool subState::hasNuvrel(std::string_view district, std::string_view slug) const {
  // A nuvrel is known by district and slug together, as the same slug may occur in two districts.
  return std::ranges::any_of(nuvrels, [&](const subNuvrel& n) { return n.District == district && n.Slug == slug; });
}

bool subState::hasSubnuvrel(std::string_view slug) const {
  return std::ranges::find(subnuvrels, slug, &subSub::Slug) != subnuvrels.end();
}

std::vector<subLevel> dropLevel(const std::vector<subLevel>& in, std::string_view slug) {
  std::vector<subLevel> out;
  for (const auto& l : in) {
    if (l.Slug != slug) out.push_back(l);
  }
  return out;
}

std::vector<subNuvrel> dropNuvrel(const std::vector<subNuvrel>& in, std::string_view district, std::string_view slug) {
  std::vector<subNuvrel> out;
  for (const auto& n : in) {
    // Kept when either part differs, so only the exact pair is dropped and a namesake in another
    // district stays.
    if (n.District != district || n.Slug != slug) out.push_back(n);
  }
  return out;
}

bool subsLoaded(const Model& m) { return m.subs && m.subs->loaded; }

bool coversThreadIn(const Model& m, const std::string& district, const std::string& nuvrel, const std::string& subnuvrel) {
  if (district.empty()) return false;
  const districtRow* row = districtOf(m, district);
  // Before the store has loaded, only the district and zone flags are at hand. A subscription to
  // just the nuvrel or subnuvrel therefore does not count yet, and a district missing from the
  // directory counts as not covered.
  if (!subsLoaded(m)) {
    if (row == nullptr) return false;
    if (row->Subscribed) return true;
    auto z = std::ranges::find(m.zones, row->Zone, &zoneRow::Slug);
    return z != m.zones.end() && z->Subscribed;
  }
  const subState& s = *m.subs;
  // Any one level is enough. The zone comes last because its slug is known only through the
  // district's row; without that row the zone cannot be checked.
  if (!subnuvrel.empty() && s.hasSubnuvrel(subnuvrel)) return true;
  if (s.hasDistrict(district)) return true;
  if (!nuvrel.empty() && s.hasNuvrel(district, nuvrel)) return true;
  return row != nullptr && s.hasZone(row->Zone);
}

namespace {

term::Msg wrapSubs(cache::Entry<client::Subscriptions> e, Error err, bool fresh) {
  return subsMsg{.e = std::move(e), .err = std::move(err), .fresh = fresh};
}

// Without a cache the service alone answers.
term::Cmd serviceSubs(Model& m) {
  if (!m.d.API) return {};
  // The command runs after this function has returned, so it holds its own copies of the API
  // handle and context and does not touch the model.
  return [api = m.d.API, c = ctx(m.d)]() -> term::Msg {
    auto r = api->MySubscriptions(c);
    if (!r) return wrapSubs({}, r.error(), true);
    return wrapSubs({.Value = std::move(*r)}, Error{}, true);
  };
}

}  // namespace

term::Cmd cmdSubs(Model& m) {
  auto layer = m.d.Layer;
  Context c = ctx(m.d);
  if (!layer) return serviceSubs(m);
  return cachedThenFresh(
      [layer]() -> std::optional<cache::Entry<client::Subscriptions>> {
        // A layer may have no cache; then there is no saved copy to show and the fresh answer
        // comes alone.
        if (!layer->Cache) return std::nullopt;
        return layer->Cache->Subscriptions();
      },
      [layer, c] { return layer->RefreshSubscriptions(c); }, wrapSubs);
}

term::Cmd freshSubs(Model& m) {
  auto layer = m.d.Layer;
  if (!m.d.API) return {};
  if (!layer) return serviceSubs(m);
  return [layer, c = ctx(m.d)]() -> term::Msg {
    auto r = layer->RefreshSubscriptions(c);
    if (!r) return wrapSubs({}, r.error(), true);
    return wrapSubs(std::move(*r), Error{}, true);
  };
}

term::Cmd refreshSubs(Model& m) { return refreshKey(m, "subs"); }

term::Cmd onSubs(Model& m, const subsMsg& msg) {
  if (msg.err) return {};
  // The saved copy can arrive after the fresh answer or after a change made here, and would bring
  // back old entries.
  if (!msg.fresh && subsLoaded(m)) return {};
  // Only a fresh answer says anything about the connection; a saved copy leaves the flag alone.
  if (msg.fresh) m.offline = msg.e.Offline;
  subState& st = m.subs ? *m.subs : m.subs.emplace();
  st.install(msg.e.Value);
  ++m.coverGen;
  return {};
}

void noteSubscribed(Model& m, bool zone, const std::string& slug, const std::string& nuvrel, bool want) {
  // Adding to a store that never loaded would make one entry look like the whole list; the coming
  // load brings the change instead.
  if (!subsLoaded(m)) return;
  ++m.coverGen;
  subState& s = *m.subs;
  if (!nuvrel.empty()) {
    // Dropping first serves both ways: unsubscribing is then finished, and subscribing again
    // cannot leave a duplicate. In this branch slug is the district, and a set nuvrel takes
    // precedence over the zone flag.
    s.nuvrels = dropNuvrel(s.nuvrels, slug, nuvrel);
    if (!want) return;
    std::string title = cleanTag(nuvrel);
    if (const auto* rows = nuvrelsKnown(m, slug)) {
      auto it = std::ranges::find(*rows, nuvrel, &nuvrelRow::Slug);
      if (it != rows->end()) title = it->Title;
    }
    s.nuvrels.push_back({.District = slug, .DistrictTitle = districtTitle(m, slug), .Slug = nuvrel, .Title = title});
  } else if (zone) {
    s.zones = dropLevel(s.zones, slug);
    if (!want) return;
    auto z = std::ranges::find(m.zones, slug, &zoneRow::Slug);
    s.zones.push_back({.Slug = slug, .Title = titleOr(z != m.zones.end() ? z->Title : "", slug)});
  } else {
    s.districts = dropLevel(s.districts, slug);
    if (!want) return;
    const districtRow* d = districtOf(m, slug);
    // A district not in the directory is still added, titled by its slug and with no zone.
    s.districts.push_back(
        {.Slug = slug, .Title = titleOr(d != nullptr ? d->Title : "", slug), .Zone = d != nullptr ? d->Zone : ""});
  }
}

}  // namespace nuvrel::tui
