// What the interface knows of subnuvrels outside any one screen: trees, details, thread pages and
// their subscriptions.
#include <algorithm>
#include <utility>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Rows of the home tree under one nuvrel.
constexpr size_t kTreeShown = 6;

void markRows(std::vector<subnuvrelRow>& rows, const std::string& slug, bool on) {
  for (subnuvrelRow& r : rows) {
    if (r.Slug == slug) r.Subscribed = on;
  }
}

// Files an answer under the district and nuvrel it was asked for. A failure leaves rows and loaded
// untouched, so a tree read earlier stays usable beside the failed mark.
void foldTree(Model& m, const subTreeMsg& msg) {
  subTreeState& t = subTree(m, msg.district, msg.nuvrel);
  // Cleared on success and failure alike, because a flag left on would make cmdSubTree refuse the
  // next read.
  t.loading = false;
  if (msg.err) {
    t.failed = true;
    t.offline = client::IsOffline(msg.err);
    if (t.offline) m.offline = true;
    return;
  }
  m.offline = false;
  t.rows = rowSubnuvrels(msg.page.Subnuvrels);
  // A cursor in the answer means the rows are only part of the list; subnuvrelsOf then weighs the
  // nuvrel's own count for its total.
  t.more = !msg.page.NextCursor.empty();
  t.loaded = true;
  t.failed = t.offline = false;
}

void foldDetail(Model& m, const subDetailMsg& msg) {
  subInfo& s = subOf(m, msg.slug);
  s.loading = false;
  // Split off before the general error, since a 404 is a definite answer: it drops loaded, so
  // subManage and subRowKnown stop using the old detail. Other errors leave an earlier detail in
  // use.
  if (const client::APIError* e = client::AsAPIError(msg.err); e && e->Status == 404) {
    s.notFound = true;
    s.loaded = false;
    return;
  }
  if (msg.err) {
    s.failed = true;
    if (client::IsOffline(msg.err)) m.offline = true;
    return;
  }
  s.d = rowSubDetail(msg.d);
  s.loaded = true;
  s.notFound = s.failed = false;
}

}  // namespace

std::string subnuvrelRow::shown() const { return subnuvrelCrumb(Slug); }

// A title that cleans down to nothing falls back to the crumb built from the slug. A negative
// thread count becomes 0, and Last is 0 when there is no activity time.
subnuvrelRow rowSubnuvrel(const client::Subnuvrel& s) {
  std::string t = oneLine(cleanTitle(s.Title));
  return {.Slug = s.Slug,
          .Title = t.empty() ? subnuvrelCrumb(s.Slug) : t,
          .Blurb = cleanBlurb(s.Blurb),
          .Created = unixMs(s.CreatedAt),
          .Threads = std::max<int64_t>(s.ThreadCount, 0),
          .Last = s.LastActivity ? unixMs(*s.LastActivity) : 0,
          .Subscribed = s.Subscribed,
          .New = s.New,
          .Held = s.Held,
          .Zone = s.Zone,
          .District = s.District,
          .DistrictTitle = titleOr(s.DistrictTitle, s.District),
          .Nuvrel = s.Nuvrel,
          .NuvrelTitle = titleOr(s.NuvrelTitle, s.Nuvrel),
          .Steward = cleanHandle(s.Steward),
          .Market = s.Marketplace,
          .DebateFor = placeWord(s.DebateFor),
          .DebateClosed = s.DebateClosed};
}

// Entries whose slug cleans down to nothing are left out, so the result can be shorter than the
// input; the order is kept.
std::vector<subnuvrelRow> rowSubnuvrels(const std::vector<client::Subnuvrel>& ss) {
  std::vector<subnuvrelRow> out;
  for (const client::Subnuvrel& s : ss) {
    if (!cleanTag(s.Slug).empty()) out.push_back(rowSubnuvrel(s));
  }
  return out;
}

subDetail rowSubDetail(const client::SubnuvrelDetail& d) {
  // The shared fields go through rowSubnuvrel, so a detail and a list row of the same subnuvrel
  // are cleaned alike.
  subDetail out{rowSubnuvrel(d)};
  out.CanManage = d.CanManage;
  out.State = cleanTag(d.State);
  out.Agents = cleanTag(d.AgentPolicy);
  out.DebatePlace = placeWord(d.DebatePlace);
  out.DebateOn = d.DebateOn;
  return out;
}

// District "a" and nuvrel "b" give "a/b". Storing and looking up trees both depend on this one
// form.
std::string subKey(const std::string& district, const std::string& nuvrel) { return district + "/" + nuvrel; }

// Creates an empty entry when the tree is not there yet; read-only callers use subTreeOf, which
// adds nothing and answers null instead.
subTreeState& subTree(Model& m, const std::string& district, const std::string& nuvrel) {
  return areasOf(m).subTrees[subKey(district, nuvrel)];
}

const subTreeState* subTreeOf(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (!m.areas) return nullptr;
  auto it = m.areas->subTrees.find(subKey(district, nuvrel));
  return it == m.areas->subTrees.end() ? nullptr : &it->second;
}

std::vector<subnuvrelRow> treeSubnuvrels(const Model& m) {
  std::vector<subnuvrelRow> out;
  if (!m.areas) return out;
  for (const auto& [key, t] : m.areas->subTrees) out.insert(out.end(), t.rows.begin(), t.rows.end());
  return out;
}

// Creates an empty entry for an unknown slug, so an entry's presence proves nothing; readers must
// check loaded.
subInfo& subOf(Model& m, const std::string& slug) { return areasOf(m).subDetails[slug]; }

// Returns an empty command without an API, without a full place, or while a read of the same tree
// is pending. Otherwise the tree is marked loading at once, so the caller has to run the command:
// the answer folded by foldTree is what clears the mark.
term::Cmd cmdSubTree(Model& m, const std::string& district, const std::string& nuvrel) {
  if (!m.d.API || district.empty() || nuvrel.empty()) return {};
  subTreeState& t = subTree(m, district, nuvrel);
  if (t.loading) return {};
  t.loading = true;
  client::SubnuvrelListOpts o;
  o.Sort = "active";
  o.Limit = 50;
  return apiValueCmd<subTreeMsg, &subTreeMsg::page>(
      m.d, [district, nuvrel, o](client::API& a, const Context& c) { return a.ListSubnuvrels(c, district, nuvrel, o); },
      {.district = district, .nuvrel = nuvrel});
}

term::Cmd reloadSubTree(Model& m, const std::string& district, const std::string& nuvrel) {
  // Tested here as well as in cmdSubTree, since subTree would otherwise create an entry for an
  // incomplete place.
  if (district.empty() || nuvrel.empty()) return {};
  // Forces a new read: without this reset a pending one would make cmdSubTree return nothing.
  subTree(m, district, nuvrel).loading = false;
  return cmdSubTree(m, district, nuvrel);
}

term::Cmd cmdMissingSubTree(Model& m, const std::string& district, const std::string& nuvrel) {
  const subTreeState* t = subTreeOf(m, district, nuvrel);
  // A tree whose first read failed is neither loaded nor loading, so it is asked for again.
  if (t != nullptr && (t->loaded || t->loading)) return {};
  return cmdSubTree(m, district, nuvrel);
}

term::Cmd cmdSubDetail(Model& m, const std::string& slug) {
  if (!m.d.API || placeless(slug)) return {};
  subInfo& s = subOf(m, slug);
  // The justRead mark is used up here: it skips exactly one read, and the next call asks the
  // server again.
  if (std::exchange(s.justRead, false)) return {};
  s.loading = true;
  return apiValueCmd<subDetailMsg, &subDetailMsg::d>(
      m.d, [slug](client::API& a, const Context& c) { return a.GetSubnuvrel(c, slug); }, {.slug = slug});
}

// True ends the handling of a message. A tree answer is used up here, while a detail is folded in
// and then passed on.
std::pair<term::Cmd, bool> subnuvrelUpdate(Model& m, const term::Msg& msg) {
  if (const auto* t = msg.as<subTreeMsg>()) {
    foldTree(m, *t);
    return {{}, true};
  }
  // The screens and a waiting go-to still see the detail.
  if (const auto* d = msg.as<subDetailMsg>()) foldDetail(m, *d);
  return {{}, false};
}

bool subManage(const Model& m, const std::string& slug) {
  if (!m.areas) return false;
  auto it = m.areas->subDetails.find(slug);
  return it != m.areas->subDetails.end() && it->second.loaded && it->second.d.CanManage;
}

// A loaded detail decides even when it says no; the Stewarding list is consulted only without one.
bool stewardsSub(const Model& m, const std::string& slug) {
  const areaState& a = areasOf(m);
  if (auto d = a.subDetails.find(slug); d != a.subDetails.end() && d->second.loaded) return d->second.d.CanManage;
  return a.subElig && std::ranges::find(a.subElig->Stewarding, slug) != a.subElig->Stewarding.end();
}

// Tries the sources in a fixed order: loaded detail, trees, subscriptions, then the find cache.
// The result is a copy, so it stays valid when those stores change.
std::optional<subnuvrelRow> subRowKnown(const Model& m, const std::string& slug) {
  if (slug.empty()) return std::nullopt;
  const areaState& a = areasOf(m);
  if (auto d = a.subDetails.find(slug); d != a.subDetails.end() && d->second.loaded) return d->second.d;
  for (const auto& [key, tree] : a.subTrees) {
    auto it = std::ranges::find(tree.rows, slug, &subnuvrelRow::Slug);
    if (it != tree.rows.end()) return *it;
  }
  if (m.subs) {
    for (const subSub& s : m.subs->subnuvrels) {
      if (s.Slug != slug) continue;
      // A subscription carries fewer fields than a row, so blurb, thread count and times stay at
      // their defaults.
      return subnuvrelRow{.Slug = s.Slug,
                          .Title = s.Title,
                          .Subscribed = true,
                          .Held = s.Held,
                          .District = s.District,
                          .DistrictTitle = districtTitle(m, s.District),
                          .Nuvrel = s.Nuvrel,
                          .NuvrelTitle = s.NuvrelTitle};
    }
  }
  for (const subFound& e : a.find.cache) {
    auto it = std::ranges::find(e.rows, slug, &subnuvrelRow::Slug);
    if (it != e.rows.end()) return *it;
  }
  return std::nullopt;
}

// Gives the rows to show and the total to state beside them. Until the tree is loaded there are no
// rows, only the nuvrel's own count, or 0 when its row is unknown.
std::pair<std::vector<subnuvrelRow>, int64_t> subnuvrelsOf(const Model& m, const std::string& district,
                                                          const std::string& nuvrel) {
  auto row = nuvrelRowOf(m, district, nuvrel);
  int64_t count = row ? row->SubCount : 0;
  const subTreeState* t = subTreeOf(m, district, nuvrel);
  if (t == nullptr || !t->loaded) return {{}, count};
  std::vector<subnuvrelRow> rows = t->rows;
  // Subscribed rows move to the front before the cut, so they are the last to fall off; within
  // both groups the order is kept.
  std::ranges::stable_partition(rows, &subnuvrelRow::Subscribed);
  if (rows.size() > kTreeShown) rows.resize(kTreeShown);
  // Counted from the full tree, not the cut copy: 8 rows show 6 with a total of 8. With more
  // pages, 50 rows and a count of 73 give 73, while a count of 30 gives 50.
  auto total = static_cast<int64_t>(t->rows.size());
  if (t->more) total = std::max(total, count);
  return {std::move(rows), total};
}

Result<client::ThreadPage> subnuvrelPage(const Context& c, client::API& api, const std::string& district,
                                         const std::string& nuvrel, const std::string& subnuvrel,
                                         const std::string& sort, const std::string& tag, const std::string& cursor) {
  client::ListOpts o;
  o.Sort = sort;
  o.Tag = tag;
  o.Cursor = cursor;
  // The reserved word "none" selects a nuvrel's threads outside its subnuvrels, which are asked
  // for through the district. Any other value is a slug that is enough by itself, so district and
  // nuvrel go unused.
  if (subnuvrel == "none") {
    o.Nuvrel = nuvrel;
    o.Subnuvrel = subnuvrel;
    return api.DistrictThreads(c, district, o);
  }
  return api.SubnuvrelThreads(c, subnuvrel, o);
}

term::Cmd cmdSubnuvrelThreads(Model& m, int64_t uid, int64_t gen, const std::string& district,
                              const std::string& nuvrel, const std::string& subnuvrel, const std::string& sort,
                              const std::string& tag, const std::string& cursor) {
  if (!m.d.API) return {};
  // Everything is captured by value because the call runs later, without touching the model. The
  // uid and gen go back unchanged in the message, and a non-empty cursor marks the page as a
  // continuation.
  return [api = m.d.API, c = ctx(m.d), uid, gen, district, nuvrel, subnuvrel, sort, tag, cursor]() -> term::Msg {
    listMsg out{.uid = uid, .gen = gen, .more = !cursor.empty(), .fresh = true};
    takeAnswer(subnuvrelPage(c, *api, district, nuvrel, subnuvrel, sort, tag, cursor), out.page, out.err);
    return out;
  };
}

std::string subLabel(const threadList& list) {
  const listScope& l = scopeOf(list);
  if (l.subnuvrel.empty()) return {};
  if (l.subnuvrel == "none") return "general";
  return subnuvrelCrumb(l.subnuvrel);
}

bool inSubnuvrel(const threadList& l) {
  const std::string& sub = scopeOf(l).subnuvrel;
  return !sub.empty() && sub != "none";
}

subTarget subnuvrelTarget(const subnuvrelRow& r) {
  return {.slug = r.District, .nuvrel = r.Nuvrel, .subnuvrel = r.Slug, .shown = r.shown()};
}

// The nuvrel's row decides when there is one; the subscription list is only the fallback, and an
// unloaded list counts as not subscribed.
bool nuvrelSubscribed(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (auto r = nuvrelRowOf(m, district, nuvrel)) return r->Subscribed;
  if (!m.subs || !m.subs->loaded) return false;
  return std::ranges::any_of(m.subs->nuvrels,
                             [&](const subNuvrel& n) { return n.District == district && n.Slug == nuvrel; });
}

// Here the loaded subscription list comes first, and the flag on a known row serves only until it
// is there.
bool subnuvrelSubscribed(const Model& m, const std::string& slug) {
  if (m.subs && m.subs->loaded) return hasSubnuvrel(*m.subs, slug);
  auto r = subRowKnown(m, slug);
  return r && r->Subscribed;
}

// Names the nearest wider subscription: the nuvrel if subscribed, otherwise whatever viaNuvrel
// finds for the district.
std::string viaSubnuvrel(const Model& m, const std::string& district, const std::string& nuvrel) {
  if (nuvrelSubscribed(m, district, nuvrel)) return placeText(m, district, nuvrel);
  return viaNuvrel(m, district);
}

std::vector<subSub> dropSubnuvrel(std::vector<subSub> subs, const std::string& slug) {
  std::erase_if(subs, [&](const subSub& s) { return s.Slug == slug; });
  return subs;
}

bool hasSubnuvrel(const subState& s, const std::string& slug) {
  return std::ranges::any_of(s.subnuvrels, [&](const subSub& e) { return e.Slug == slug; });
}

// Writes a changed subscription into the places that hold a copy of it: the loaded list, tree
// rows, the detail and open subnuvrel lists. An unloaded subscription list is left alone.
void setSubnuvrelSubscribed(Model& m, const std::string& slug, bool on) {
  if (m.subs && m.subs->loaded) {
    ++m.coverGen;
    // Removed first even when subscribing, so a repeated call with on set cannot leave the slug in
    // twice.
    m.subs->subnuvrels = dropSubnuvrel(std::move(m.subs->subnuvrels), slug);
    if (on) {
      subnuvrelRow r = subRowKnown(m, slug).value_or(subnuvrelRow{});
      m.subs->subnuvrels.push_back({.Slug = slug,
                                    .Title = r.Title,
                                    .District = r.District,
                                    .Nuvrel = r.Nuvrel,
                                    .NuvrelTitle = r.NuvrelTitle,
                                    .Held = r.Held});
    }
  }
  areaState& a = areasOf(m);
  for (auto& [key, tree] : a.subTrees) markRows(tree.rows, slug, on);
  if (auto d = a.subDetails.find(slug); d != a.subDetails.end()) d->second.d.Subscribed = on;
  // Open lists keep their own rows, so they are marked too; the cast gives null for other screens,
  // which are passed over.
  for (auto& s : m.stack) {
    if (auto* l = dynamic_cast<subnuvrelList*>(s.get())) markRows(l->rows, slug, on);
  }
}

}  // namespace nuvrel::tui
