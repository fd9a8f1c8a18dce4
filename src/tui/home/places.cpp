#include "tui/home/places.hpp"

#include "client/records.hpp"
#include "clientconfig/config.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

placeCrumb crumbOf(const std::string& path, std::string_view title) {
  std::string shown = oneLine(cleanTitle(title));
  if (shown.empty()) shown = path.substr(path.rfind('/') + 1);
  return {.Path = path, .Title = std::move(shown)};
}

}  // namespace

std::vector<placeCrumb> cleanPlaceTrail(const std::optional<client::PlaceRef>& place) {
  if (!place || !clientconfig::OkPlacePath(place->Path)) return {};
  std::vector<placeCrumb> out;
  for (const client::PlaceCrumb& c : place->Trail) {
    if (clientconfig::OkPlacePath(c.Path)) out.push_back(crumbOf(c.Path, c.Title));
  }
  if (out.empty() || out.back().Path != place->Path) out.push_back(crumbOf(place->Path, place->Title));
  return out;
}

std::vector<placeCrumb> placeTrailOf(const Model&, std::string_view path) {
  std::vector<placeCrumb> out;
  if (!clientconfig::OkPlacePath(path)) return out;
  for (size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
    std::string prefix(path.substr(0, end));
    out.push_back(crumbOf(prefix, ""));
    if (end == std::string_view::npos) break;
  }
  return out;
}

std::vector<crumb> placeCrumbs(Model&, std::string_view, std::string_view, const std::vector<placeCrumb>& trail, bool) {
  std::vector<crumb> out;
  for (size_t i = trail.size() >= 2 ? 1 : 0; i < trail.size(); ++i) out.push_back({.text = crumbText(trail[i].Title)});
  return out;
}

std::string placeLabel(Model&, const std::string&, const std::string& place) {
  if (place.empty()) return {};
  return crumbOf(place, "").Title;
}

lines placeList::view(Model&, int, int) { return {"PLACES"}; }

}  // namespace nuvrel::tui
