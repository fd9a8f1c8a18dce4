// Each district's nuvrels as last loaded, and the one subscription toggle of the directory.
#include <algorithm>
#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/staff/staff.hpp"

namespace nuvrel::tui {

namespace {

// The pointer leads into the loaded rows and is good until noteNuvrels replaces them, so use it at
// once and do not keep it across a load. Null means either not loaded or no such slug.
const nuvrelRow* knownRow(const Model& m, const std::string& district, const std::string& nuvrel) {
  const auto* rows = nuvrelsKnown(m, district);
  if (rows == nullptr) return nullptr;
  auto it = std::ranges::find(*rows, nuvrel, &nuvrelRow::Slug);
  return it == rows->end() ? nullptr : &*it;
}

// The record filed under the slug that was asked for, whatever slug it carries.
void fileAs(Model& m, const std::string& district, client::District d) {
  // The screens look the state up by the slug they asked for, so an answer carrying another
  // spelling would leave them waiting. The record is taken by value, so the message keeps its own
  // slug.
  d.Slug = district;
  noteNuvrels(m, d);
}

}  // namespace

// Turns the service's records into rows fit for drawing, in the order they came. A title that
// cleans to nothing falls back to the slug, a missing activity time becomes 0, which the detail
// pane shows as "none yet", and negative subnuvrel numbers become 0.
std::vector<nuvrelRow> rowNuvrels(const std::vector<client::Nuvrel>& ns) {
  std::vector<nuvrelRow> out;
  out.reserve(ns.size());
  for (const client::Nuvrel& n : ns) {
    std::string t = oneLine(cleanTitle(n.Title));
    out.push_back({.Slug = n.Slug,
                   .Title = t.empty() ? cleanTag(n.Slug) : t,
                   .Blurb = cleanBlurb(n.Blurb),
                   .Threads = n.ThreadCount,
                   .Last = n.LastActivity ? unixMs(*n.LastActivity) : 0,
                   .Subscribed = n.Subscribed,
                   .Market = n.Marketplace,
                   .SubCount = std::max<int64_t>(n.SubnuvrelCount, 0),
                   .SubsOpen = n.SubnuvrelsOpen,
                   .SubsMax = std::max<int64_t>(n.MaxSubnuvrels, 0)});
  }
  return out;
}

// Creates the state on first use, so it suits code that is about to write to it.
nuvrelState& zst(Model& m, const std::string& district) { return areasOf(m).nuvrels[district]; }

// Reading must not add entries, so a district not asked for yet gets one shared empty state, with
// nothing loaded, loading or failed.
const nuvrelState& zst(const Model& m, const std::string& district) {
  static const nuvrelState none;
  const areaState& a = areasOf(m);
  auto it = a.nuvrels.find(district);
  return it == a.nuvrels.end() ? none : it->second;
}

// Null means not loaded yet, which differs from an empty list, a district known to have no
// nuvrels. A reload or a failed one leaves loaded set, so the earlier rows stay available.
const std::vector<nuvrelRow>* nuvrelsKnown(const Model& m, const std::string& district) {
  const nuvrelState& st = zst(m, district);
  return st.loaded ? &st.rows : nullptr;
}

// A copy, for callers that hold the row beyond the next load.
std::optional<nuvrelRow> nuvrelRowOf(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (const nuvrelRow* r = knownRow(m, district, nuvrel)) return *r;
  return std::nullopt;
}

std::string nuvrelTitleOf(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (const nuvrelRow* r = knownRow(m, district, nuvrel)) return r->Title;
  return cleanTag(nuvrel);
}

// Both the empty key and "none" name no single nuvrel. placeKey folds the two into one: "none"
// becomes empty, and other keys pass unchanged.
bool placeless(std::string_view key) { return key.empty() || key == "none"; }
std::string placeKey(std::string_view key) { return key == "none" ? std::string() : std::string(key); }

std::string placeText(const Model& m, const std::string& district, const std::string& nuvrel) {
  std::string out = districtTitle(m, district);
  if (std::string t = nuvrelTitleOf(m, district, nuvrel); !t.empty()) out += " / " + t;
  return out;
}

// Two sources, either of which is enough: the count that came with the district's rows, and the
// subnuvrel tree if it is loaded, which may hold rows while the count is still 0.
bool nuvrelHasSubs(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (const nuvrelRow* r = knownRow(m, district, nuvrel); r && r->SubCount > 0) return true;
  const subTreeState* t = subTreeOf(m, district, nuvrel);
  return t != nullptr && t->loaded && !t->rows.empty();
}

// A nuvrel whose row is not known counts as open, so missing data does not hide the action.
bool nuvrelSubsOpen(const Model& m, const std::string& district, const std::string& nuvrel) {
  const nuvrelRow* r = knownRow(m, district, nuvrel);
  return r == nullptr || r->SubsOpen;
}

// The first two choices are there even before the nuvrels load; their keys are the ones
// placeless() accepts.
std::vector<nuvrelChoice> nuvrelChoices(const Model& m, const std::string& district) {
  std::vector<nuvrelChoice> out{{"", "(all nuvrels)"}, {"none", "general"}};
  if (const auto* rows = nuvrelsKnown(m, district)) {
    for (const nuvrelRow& r : *rows) out.push_back({r.Slug, r.Title});
  }
  return out;
}

const districtRow* districtOf(const Model& m, const std::string& slug) {
  auto it = std::ranges::find(m.districts, slug, &districtRow::Slug);
  return it == m.districts.end() ? nullptr : &*it;
}

// The steward is looked for in the district list first and then in the district's own loaded
// record, which helps when the list lacks the district. An empty steward is skipped, so it cannot
// match anyone.
bool canManageNuvrels(const Model& m, const std::string& district) {
  if (isSysop(m)) return true;
  if (const districtRow* d = districtOf(m, district); d && !d->Steward.empty() && isMe(m, d->Steward)) return true;
  if (!m.areas) return false;
  auto it = m.areas->nuvrels.find(district);
  return it != m.areas->nuvrels.end() && !it->second.steward.empty() && isMe(m, it->second.steward);
}

// Gives the zone's title if the zone is subscribed, otherwise an empty string, which callers read
// as not covered.
std::string viaDistrict(const Model& m, const std::string& district) {
  const districtRow* d = districtOf(m, district);
  if (!d) return {};
  auto z = std::ranges::find(m.zones, d->Zone, &zoneRow::Slug);
  return z != m.zones.end() && z->Subscribed ? z->Title : std::string{};
}

// The nearest cover wins: a subscribed district is named even if its zone is subscribed too.
std::string viaNuvrel(const Model& m, const std::string& district) {
  if (const districtRow* d = districtOf(m, district); d && d->Subscribed) return d->Title;
  return viaDistrict(m, district);
}

// Loading is marked when the command is made, not when it runs, so the next draw already shows it.
// Without a service nothing is marked, since no answer would come to clear it.
term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet) {
  if (!m.d.API) return {};
  zst(m, district).loading = true;
  return apiValueCmd<nuvrelsMsg, &nuvrelsMsg::nuv>(
      m.d, [district](client::API& a, const Context& c) { return a.District(c, district); },
      {.district = district, .quiet = quiet});
}

// Runs two loads side by side, the saved copy for something to show quickly and the fresh one to
// settle the state. onNuvrels copes with either arriving first. Without a cache it is a plain
// cmdNuvrels.
term::Cmd cmdNuvrelsCached(Model& m, const std::string& district, bool quiet) {
  auto layer = m.d.Layer;
  if (!layer || !layer->Cache || !m.d.API) return cmdNuvrels(m, district, quiet);
  zst(m, district).loading = true;
  term::Cmd saved = [store = layer->Cache, district, quiet]() -> term::Msg {
    auto e = store->DistrictDetail(district);
    // Nothing saved is no error; the fresh load answers for both.
    if (!e) return {};
    return nuvrelsMsg{.district = district, .nuv = std::move(e->Value), .quiet = quiet, .cached = true};
  };
  term::Cmd fresh = [layer, api = m.d.API, c = ctx(m.d), district, quiet]() -> term::Msg {
    nuvrelsMsg out{.district = district, .quiet = quiet};
    auto r = layer->RefreshDistrictDetail(c, district);
    // Just this one error leads to a direct request; other errors go out in the message as they
    // are.
    if (!r && errors::is(r.error(), cache::ErrNoDistrictDetails)) {
      // A layer over a service that has no district reads: ask the service itself.
      auto d = api->District(c, district);
      if (d) out.nuv = std::move(*d);
      else out.err = d.error();
    } else if (!r) {
      out.err = r.error();
    } else {
      out.nuv = std::move(r->Value);
      out.offline = r->Offline;
    }
    return out;
  };
  return term::Batch({std::move(saved), std::move(fresh)});
}

term::Cmd onNuvrels(Model& m, const nuvrelsMsg& msg) {
  nuvrelState& st = zst(m, msg.district);
  // A saved copy must not overwrite rows already loaded, whether from a fresh answer that won the
  // race or from an earlier visit.
  if (msg.cached) {
    if (st.loaded) return {};
    fileAs(m, msg.district, msg.nuv);
    // Needed because filing the record clears the loading mark.
    zst(m, msg.district).loading = true;  // the fresh answer is still to come
    return {};
  }
  if (msg.offline) m.offline = true;
  // The rows and the loaded mark are left alone, so an earlier list survives a failed reload.
  // Being offline sets a flag in place of an error message, and quiet holds back the message for
  // other errors.
  if (msg.err) {
    st.loading = false;
    st.failed = true;
    st.offline = client::IsOffline(msg.err);
    if (st.offline) m.offline = true;
    else if (!msg.quiet) fail(m, "load the nuvrels", msg.err);
    return {};
  }
  // An answer that came from the service itself shows the connection is back.
  if (!msg.offline) m.offline = false;
  fileAs(m, msg.district, msg.nuv);
  return subMoveNuvrelsLoaded(m, msg.district);
}

// Replaces the rows whole and clears the loading and error marks. That ends the life of pointers
// taken from the old rows.
void noteNuvrels(Model& m, const client::District& d) {
  if (d.Slug.empty()) return;
  nuvrelState& st = zst(m, d.Slug);
  st.rows = rowNuvrels(d.Nuvrels);
  st.steward = d.Steward;
  st.loaded = true;
  st.loading = st.failed = st.offline = false;
}

// Checks subnuvrel, zone, nuvrel and district in that order. Something not loaded counts as not
// subscribed, so toggling it subscribes.
bool subscribed(Model& m, const subTarget& t) {
  if (!t.subnuvrel.empty()) return subnuvrelSubscribed(m, t.subnuvrel);
  if (t.zone) {
    auto z = std::ranges::find(m.zones, t.slug, &zoneRow::Slug);
    return z != m.zones.end() && z->Subscribed;
  }
  if (!t.nuvrel.empty()) {
    const nuvrelRow* r = knownRow(m, t.slug, t.nuvrel);
    return r != nullptr && r->Subscribed;
  }
  const districtRow* d = districtOf(m, t.slug);
  return d != nullptr && d->Subscribed;
}

// Tests the nuvrel before the zone, while subscribed() does the reverse, so a zone target must
// leave its nuvrel empty for both to mean the same thing.
void setSub(Model& m, bool want, const subTarget& t) {
  if (!t.subnuvrel.empty()) setSubnuvrelSubscribed(m, t.subnuvrel, want);
  else if (!t.nuvrel.empty()) setNuvrelSubscribed(m, t.slug, t.nuvrel, want);
  else setSubscribed(m, t.zone, t.slug, want);
}

// The change is passed on through noteSubscribed even when this district's rows are not loaded;
// the rows themselves change where they exist.
void setNuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel, bool subscribed) {
  noteSubscribed(m, false, district, nuvrel, subscribed);
  if (!m.areas) return;
  auto it = m.areas->nuvrels.find(district);
  if (it == m.areas->nuvrels.end()) return;
  for (nuvrelRow& r : it->second.rows) {
    if (r.Slug == nuvrel) r.Subscribed = subscribed;
  }
}

// Names the cover one level up from the target. Leaving a nuvrel in a subscribed district gives
// "Unsubscribed from D / N. You still see it through D."
std::string subNotice(Model& m, bool want, const subTarget& t) {
  std::string p = want ? "Subscribed to " : "Unsubscribed from ";
  if (t.zone) return p + (want ? "the whole zone " : "the zone ") + t.shown + ".";
  std::string via = !t.subnuvrel.empty() ? viaSubnuvrel(m, t.slug, t.nuvrel)
                    : !t.nuvrel.empty()  ? viaNuvrel(m, t.slug)
                                         : viaDistrict(m, t.slug);
  std::string out = p + t.shown + ".";
  if (!via.empty()) out += (want ? " It is also covered by " : " You still see it through ") + via + ".";
  return out;
}

term::Cmd cmdSubscribeNuvrel(Model& m, bool want, const std::string& district, const std::string& nuvrel) {
  return apiCmd<subMsg>(
      m.d,
      [want, district, nuvrel](client::API& a, const Context& c) {
        return want ? a.SubscribeNuvrel(c, district, nuvrel) : a.UnsubscribeNuvrel(c, district, nuvrel);
      },
      {.slug = district, .nuvrel = nuvrel, .want = want});
}

term::Cmd cmdSubscribeSubnuvrel(Model& m, bool want, const std::string& slug) {
  return apiCmd<subMsg>(
      m.d,
      [want, slug](client::API& a, const Context& c) {
        return want ? a.SubscribeSubnuvrel(c, slug) : a.UnsubscribeSubnuvrel(c, slug);
      },
      {.subnuvrel = slug, .want = want});
}

// The direction is fixed here from the present state and captured, so the write does not flip if
// the state changes before it runs. The write updates the model first, then words the notice, then
// returns the request.
term::Cmd toggleSub(Model& m, const subTarget& t) {
  bool want = !subscribed(m, t);
  auto write = [t, want](Model& mm) -> term::Cmd {
    setSub(mm, want, t);
    notice(mm, subNotice(mm, want, t));
    if (!t.subnuvrel.empty()) return cmdSubscribeSubnuvrel(mm, want, t.subnuvrel);
    if (!t.nuvrel.empty()) return cmdSubscribeNuvrel(mm, want, t.slug, t.nuvrel);
    return cmdSubscribe(mm, t.zone, want, t.slug);
  };
  // Distinct text for each kind of target: zone z gives "zone:z", district d gives "d//", and
  // nuvrel n in it gives "d/n/".
  std::string what = t.zone ? "zone:" + t.slug : t.slug + "/" + t.nuvrel + "/" + t.subnuvrel;
  return gateWrite(m, "changing subscriptions", std::move(what), std::move(write), {});
}

}  // namespace nuvrel::tui
