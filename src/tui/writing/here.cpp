#include "tui/writing/here.hpp"

#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/places.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/core/bindings.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

// The Home screen when it is the top screen.
homePanes* homeOnTop(Model& m) { return dynamic_cast<homePanes*>(&top(m)); }

// The tree row under the cursor while the tree has the focus.
std::optional<treeRow> treeSelection(Model& m, const homePanes& hp) {
  if (hp.foc != 0) return std::nullopt;
  return hp.tree.selected(m);
}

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

hereResult fromHome(Model& m, const homePanes& hp) {
  if (auto r = treeSelection(m, hp)) return fromTreeRow(*r);
  std::shared_ptr<threadList> l = hp.cur();
  if (l && l->kind == listDistrict) return {.district = l->slug, .list = l};
  return {};
}

}  // namespace

hereSub hereSubnuvrel(Model& m) {
  if (readerHasKeys(m)) {
    const threadRow& h = m.reader->head;
    if (m.reader->conv || h.SubnuvrelKey.empty() || h.NuvrelKey.empty()) return {};
    return {.district = h.DistrictKey, .nuvrel = h.NuvrelKey, .subnuvrel = h.SubnuvrelKey};
  }
  if (homePanes* hp = homeOnTop(m)) {
    if (auto r = treeSelection(m, *hp); r && r->kind == treeSubnuvrel) {
      return {.district = r->district, .nuvrel = r->nuvrel, .subnuvrel = r->subnuvrel};
    }
  }
  return {};
}

hereResult hereDistrict(Model& m) {
  if (readerHasKeys(m)) {
    if (m.reader->conv) return {};
    return {.district = m.reader->head.DistrictKey};
  }
  if (m.stack.empty()) return {};
  const std::shared_ptr<screen>& s = m.stack.back();
  if (auto* p = dynamic_cast<placeList*>(s.get())) return {.district = p->district, .place = p->parent};
  if (auto* n = dynamic_cast<nuvrelList*>(s.get())) return {.district = n->district};
  if (auto* sl = dynamic_cast<subnuvrelList*>(s.get())) return {.district = sl->district, .nuvrel = sl->nuvrel};
  if (auto l = std::dynamic_pointer_cast<threadList>(s)) {
    if (l->kind != listDistrict) return {};
    return {.district = l->slug, .list = l};
  }
  if (auto* hp = dynamic_cast<homePanes*>(s.get())) return fromHome(m, *hp);
  return {};
}

std::string hereZone(Model& m) {
  if (readerHasKeys(m) || m.stack.empty()) return {};
  homePanes* hp = homeOnTop(m);
  if (!hp) return {};
  if (hp->foc == 0) {
    auto r = hp->tree.selected(m);
    return r && r->kind == treeZone ? r->zone : std::string();
  }
  return hp->nodeOn && hp->nodeRow.kind == treeZone ? hp->nodeRow.zone : std::string();
}

void noteLastDistrict(Model& m) {
  if (std::string d = hereDistrict(m).district; !d.empty()) m.lastNuv = std::move(d);
}

bool postable(Model& m, const districtRow& d) {
  std::string p = strutil::AsciiLower(d.PostPolicy);
  if (p.empty() || p == "open") return true;
  if (p == "sysop") return isSysop(m);
  return false;
}

std::string zoneTitle(Model& m, const std::string& zone) {
  for (const zoneRow& z : m.zones) {
    if (z.Slug == zone) return z.Title;
  }
  return {};
}

}  // namespace nuvrel::tui
