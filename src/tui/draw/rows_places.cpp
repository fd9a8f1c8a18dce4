/*
 * Works out depth, ancestors, parent and titles from slash-separated place paths, and builds
 * cleaned trails for display. Paths stay as sent while titles are cleaned. Only the trail builders
 * check paths with okPlacePath; the plain path helpers split whatever they are given. placeShortOf
 * and placeCrumbParts expect a trail ordered from the top down.
 */
#include "tui/draw/rows_places.hpp"

#include <algorithm>

#include "client/records_threads.hpp"
#include "clientconfig/config.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

bool okPlacePath(std::string_view path) { return clientconfig::OkPlacePath(path); }

int placeDepth(std::string_view path) {
  // Needs its own case, since counting slashes and adding one would give the empty path a depth of
  // 1.
  if (path.empty()) return 0;
  return static_cast<int>(std::ranges::count(path, '/')) + 1;
}

std::vector<std::string> placeAncestors(std::string_view path) {
  std::vector<std::string> out;
  // The path itself is not included: "a/b/c" gives "a" and "a/b", and "a" gives nothing.
  for (size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
    out.emplace_back(path.substr(0, at));
  }
  return out;
}

std::string placeParentOf(std::string_view path) {
  size_t at = path.rfind('/');
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string placeSegTitle(std::string_view path) {
  size_t at = path.rfind('/');
  return cleanTag(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string cleanPlaceTitle(std::string_view title, std::string_view path) {
  std::string shown = oneLine(cleanTitle(title));
  return shown.empty() ? placeSegTitle(path) : shown;
}

placeCrumb placeCrumbOf(const std::string& path, std::string_view title) {
  return {.Path = path, .Title = cleanPlaceTitle(title, path)};
}

std::vector<placeCrumb> cleanCrumbs(const std::vector<client::PlaceCrumb>& crumbs) {
  std::vector<placeCrumb> out;
  for (const client::PlaceCrumb& c : crumbs) {
    if (okPlacePath(c.Path)) out.push_back(placeCrumbOf(c.Path, c.Title));
  }
  return out;
}

std::vector<placeCrumb> cleanPlaceTrail(const client::PlaceRef* place) {
  if (!place || !okPlacePath(place->Path)) return {};
  std::vector<placeCrumb> out = cleanCrumbs(place->Trail);
  // Makes the trail end at the place itself when the sent one stops short or its last crumb was
  // dropped as invalid: trail "a" for place "a/b" becomes "a", "a/b".
  if (out.empty() || out.back().Path != place->Path) out.push_back(placeCrumbOf(place->Path, place->Title));
  return out;
}

std::string placeShortOf(const std::vector<placeCrumb>& trail) {
  if (trail.empty()) return {};
  if (trail.size() == 1) return trail[0].Title;
  return trail.back().Title + ", " + trail[trail.size() - 2].Title;
}

std::vector<placeCrumb> placeCrumbParts(const std::vector<placeCrumb>& trail) {
  // A lone crumb is kept, because dropping it would leave nothing to show.
  if (trail.size() < 2) return trail;
  return {trail.begin() + 1, trail.end()};
}

}  // namespace nuvrel::tui
