// What a thread list and the reader show in the header: their breadcrumb trails, each crumb leading
// back to the screen on the stack it names, and a list's sort and tag.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/vecutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

// Finds a thread list of the district on the stack. The caller can leave out one list by its
// address and narrow the match with a further test; the result is null when none fits.
const screen* districtList(const Model& m, std::string_view district, const threadList* except,
                           const std::function<bool(const threadList&)>& also) {
  return stackFindOf<threadList>(
      m, [&](const threadList& l) { return &l != except && l.kind == listDistrict && l.slug == district && also(l); });
}

// Looks for the area list showing the district's nuvrels; one that shows subnuvrels lies a level
// deeper and is passed over.
const screen* nuvrelsOf(const Model& m, std::string_view district) {
  return stackFind(m, [&](const screen& s) {
    auto a = areaListOf(s);
    return a && !a->subnuvrels && a->district == district;
  });
}

// Where a nuvrel crumb leads: the first of the nuvrel's SUBNUVRELS screen (when coming from a
// subnuvrel) and its own thread list outside any subnuvrel.
const screen* nuvrelBack(const Model& m, std::string_view district, std::string_view nuvrel, bool fromSub,
                         const threadList* except) {
  return stackFind(m, [&](const screen& s) {
    if (auto a = areaListOf(s); a && a->subnuvrels) return fromSub && a->district == district && a->nuvrel == nuvrel;
    auto* l = dynamic_cast<const threadList*>(&s);
    return l != nullptr && l != except && l->kind == listDistrict && l->slug == district && l->nuvrel == nuvrel &&
           l->subnuvrel.empty();
  });
}

// Adds nothing when the district has no zone crumb, which is why threadCrumbs can test for an
// empty trail afterwards.
void appendZone(const Model& m, std::vector<crumb>& to, std::string_view district) {
  if (auto z = zoneCrumb(m, district)) to.push_back(std::move(*z));
}

// Builds the trail from the outside in: zone, district, place, nuvrel, subnuvrel. Levels the
// thread does not have are left out, and a crumb whose screen is not on the stack keeps its text
// with a null target.
std::vector<crumb> threadCrumbs(const Model& m, const threadRow& h) {
  std::vector<crumb> out;
  appendZone(m, out, h.DistrictKey);
  const districtRow* row = districtOf(m, h.DistrictKey);
  // The title of the loaded district row wins over the name the thread carries.
  std::string name = row != nullptr && !row->Title.empty() ? row->Title : h.District;
  // Without a zone or a district name there is nothing to hang deeper crumbs on, so a single plain
  // crumb stands for the whole trail.
  if (name.empty() && out.empty()) return {{.text = "Thread"}};
  if (!name.empty()) {
    const screen* to = placeListOnStack(m, h.DistrictKey, "");
    if (to == nullptr) {
      // With no place list on the stack, a thread in a nuvrel leads back to the district's list of
      // nuvrels, and other threads to any thread list of the district.
      to = !h.Nuvrel.empty() ? nuvrelsOf(m, h.DistrictKey)
                             : districtList(m, h.DistrictKey, nullptr, [](const threadList&) { return true; });
    }
    out.push_back({.text = crumbText(name), .to = to});
  }
  if (!h.PlaceKey.empty()) vecutil::Append(out, placeCrumbs(m, h.DistrictKey, h.PlaceKey, h.PlaceTrail, true));
  if (!h.Nuvrel.empty()) {
    const screen* to = nuvrelBack(m, h.DistrictKey, h.NuvrelKey, !h.SubnuvrelKey.empty(), nullptr);
    out.push_back({.text = crumbText(h.Nuvrel), .to = to});
  }
  if (!h.SubnuvrelKey.empty()) {
    const screen* to = stackFindOf<threadList>(
        m, [&](const threadList& l) { return l.kind == listDistrict && l.subnuvrel == h.SubnuvrelKey; });
    out.push_back({.text = h.Subnuvrel, .to = to});
  }
  return out;
}

}  // namespace

std::vector<crumb> threadList::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (kind == listHome) return {{.text = "Home", .home = true}};
  std::vector<crumb> out;
  appendZone(m, out, slug);
  std::string n = nuvrelLabel(m);
  // A place-scoped district leads back to its top level of places.
  const screen* district = placeListOnStack(m, slug, "");
  // Only a list inside a nuvrel falls back to the list of nuvrels; a plain district list leaves
  // its own title without a target.
  if (district == nullptr && !n.empty()) district = nuvrelsOf(m, slug);
  out.push_back({.text = crumbText(title), .to = district});
  if (!place.empty()) vecutil::Append(out, placeCrumbs(m, slug, place, placeTrailOf(m, place), true));
  if (!n.empty()) {
    // The nuvrel crumb is a way back only from a subnuvrel. On the nuvrel's own list it names the
    // current screen, so it gets no target.
    const screen* to = subnuvrel.empty() ? nullptr : nuvrelBack(m, slug, nuvrel, true, this);
    out.push_back({.text = crumbText(n), .to = to});
  }
  if (std::string s = subLabel(*this); !s.empty()) out.push_back({.text = std::move(s)});
  return out;
}

// Each part brings its own leading separator, so a missing tag or listing label leaves no gap. The
// sort is always there and comes first.
std::string threadList::headerSuffix(const drawCtx& dc) const {
  const Model& m = dc.m;
  std::string s = " · " + curSort(m);
  if (!tag.empty()) s += " · #" + cleanTag(tag);
  if (std::string l = ls.label(); !l.empty()) s += " · " + l;
  return s;
}

std::vector<crumb> readerState::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  // A conversation has no district, so its trail is the mail screen and the other side's name
  // instead of one built from head.
  if (conv) return {{.text = "Mail", .to = mailOnStack(m)}, {.text = crumbText(conv->with)}};
  return threadCrumbs(m, head);
}

}  // namespace nuvrel::tui
