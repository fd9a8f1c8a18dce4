#include "tui/home/places.hpp"

#include "clientconfig/config.hpp"

namespace nuvrel::tui {

std::vector<placeCrumb> placeTrailOf(const Model&, std::string_view path) {
  std::vector<placeCrumb> out;
  if (!clientconfig::OkPlacePath(path)) return out;
  for (size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
    std::string prefix(path.substr(0, end));
    out.push_back(placeCrumbOf(prefix, ""));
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
  return placeCrumbOf(place, "").Title;
}

lines placeList::view(Model&, int, int) { return {"PLACES"}; }

}  // namespace nuvrel::tui
