/*
 * Derives the destination of a new thread from what has the keys or is on top of the screen stack.
 * A reader that has the keys is asked first and settles the answer, even when that answer is
 * empty; only without one is the top screen looked at. On Home the focused tree row counts before
 * the feed. noteLastDistrict saves what hereDistrict finds in m.lastNuv, and an empty find leaves
 * the earlier value standing.
 */
#include "tui/writing/here.hpp"

#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/core/bindings.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The tree row under the cursor while the tree has the focus.
std::optional<treeRow> treeSelection(Model& m, const homePanes& hp) {
  // Focus 0 is the tree; with any other focus its cursor row does not count.
  if (homeFocusChosen(hp) != 0) return std::nullopt;
  return homeTreeSelected(m, hp);
}

// A subnuvrel row yields just its district and nuvrel, as hereResult has no field for the
// subnuvrel; hereSubnuvrel reads that row itself.
hereResult fromTreeRow(const treeRow& r) {
  switch (r.kind) {
    case treeDistrict:
    case treeGeneral: return {.district = r.district};
    case treeNuvrel:
    case treeSubnuvrel:
    case treeMore: return {.district = r.district, .nuvrel = r.nuvrel};
    default: return {};  // zones and placeholders name no district
  }
}

// A selected tree row decides alone: on a zone row the result is empty, and the feed beside the
// tree is not tried.
hereResult fromHome(Model& m, homePanes& hp) {
  if (auto r = treeSelection(m, hp)) return fromTreeRow(*r);
  std::shared_ptr<threadList> l = homeFeedShown(hp);
  if (l && scopeOf(*l).kind == listDistrict) return {.district = scopeOf(*l).slug, .list = l};
  return {};
}

}  // namespace

// A conversation, or a thread lacking either key, gives an empty result without falling back to
// the Home tree behind the reader.
hereSub hereSubnuvrel(Model& m) {
  if (readerHasKeys(m)) {
    const threadRow& h = readerHead(*m.reader);
    if (readerConv(*m.reader) || h.SubnuvrelKey.empty() || h.NuvrelKey.empty()) return {};
    return {.district = h.DistrictKey, .nuvrel = h.NuvrelKey, .subnuvrel = h.SubnuvrelKey};
  }
  if (homePanes* hp = homePanesOnTop(m)) {
    if (auto r = treeSelection(m, *hp); r && r->kind == treeSubnuvrel) {
      return {.district = r->district, .nuvrel = r->nuvrel, .subnuvrel = r->subnuvrel};
    }
  }
  return {};
}

hereResult hereDistrict(Model& m) {
  if (readerHasKeys(m)) {
    if (readerConv(*m.reader)) return {};
    return {.district = readerHead(*m.reader).DistrictKey};
  }
  if (m.stack.empty()) return {};
  const std::shared_ptr<screen> s = m.stack.back().share();
  // Each test fits one sort of screen and the first match wins. A thread list of another kind than
  // listDistrict ends the search with nothing.
  if (auto p = placesShown(*s)) return {.district = p->district, .place = p->parent};
  if (auto a = areaListOf(*s)) return {.district = a->district, .nuvrel = a->nuvrel};
  if (auto l = asList(s)) {
    if (scopeOf(*l).kind != listDistrict) return {};
    return {.district = scopeOf(*l).slug, .list = l};
  }
  if (homePanes* hp = homePanesOnTop(m)) return fromHome(m, *hp);
  return {};
}

std::string hereZone(Model& m) {
  if (readerHasKeys(m) || m.stack.empty()) return {};
  homePanes* hp = homePanesOnTop(m);
  if (!hp) return {};
  // With the tree focused, its cursor row decides, so a cursor on a district gives no zone even if
  // the node shown is one. With another focus, the node shown decides.
  if (homeFocusChosen(*hp) == 0) {
    auto r = homeTreeSelected(m, *hp);
    return r && r->kind == treeZone ? r->zone : std::string();
  }
  const treeRow* node = homeNodeShown(*hp);
  return node && node->kind == treeZone ? node->zone : std::string();
}

void noteLastDistrict(Model& m) {
  if (std::string d = hereDistrict(m).district; !d.empty()) m.lastNuv = std::move(d);
}

// Case is ignored and an empty policy means open. A policy not named here refuses everyone, sysops
// included.
bool postable(const Model& m, const districtRow& d) {
  std::string p = strutil::AsciiLower(d.PostPolicy);
  if (p.empty() || p == "open") return true;
  if (p == "sysop") return isSysop(m);
  return false;
}

std::string zoneTitle(const Model& m, const std::string& zone) {
  for (const zoneRow& z : m.zones) {
    if (z.Slug == zone) return z.Title;
  }
  return {};
}

}  // namespace nuvrel::tui
