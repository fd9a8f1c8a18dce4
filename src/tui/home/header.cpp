// What the Home and Browse screens show in the header: their breadcrumb trails and the feed's sort
// and filters.
#include <string>
#include <string_view>
#include <utility>

#include "tui/areas/areas.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

std::vector<crumb> homePanes::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  static constexpr std::string_view kFeeds[] = {"Subscribed", "Hot", "Social", "Mix"};
  std::vector<crumb> out{{.text = "Home", .home = true}};
  if (nodeShown()) {
    for (const auto& t : nodeCrumbs(m, *this)) out.push_back({.text = crumbText(t)});
  } else {
    out.push_back({.text = std::string(kFeeds[opt >= 0 && opt < 4 ? opt : 0])});
  }
  return out;
}

// The list's own suffix, as when it stands on the stack: its sort, tag and listing filter.
std::string homePanes::headerSuffix(const drawCtx& dc) const {
  const threadList* l = shown();
  if (l == nullptr || scopeOf(*l).kind == listMix) return {};
  auto* h = ability<headerSuffixer>(asScreen(l));
  return h != nullptr ? h->headerSuffix(dc) : std::string();
}

std::vector<crumb> browse::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (zone.empty()) return {{.text = "Browse"}};
  return {{.text = "Browse", .to = stackFindOf<browse>(m, [](const browse& o) { return o.zone.empty(); })},
          {.text = crumbText(title)}};
}

std::optional<crumb> zoneCrumb(const Model& m, std::string_view district) {
  const districtRow* d = districtOf(m, std::string(district));
  if (d == nullptr || d->Zone.empty()) return std::nullopt;
  for (const auto& z : m.zones) {
    if (z.Slug != d->Zone) continue;
    return crumb{.text = crumbText(z.Title),
                 .to = stackFindOf<browse>(m, [&](const browse& b) { return b.zone == z.Slug; })};
  }
  return std::nullopt;
}

}  // namespace nuvrel::tui
