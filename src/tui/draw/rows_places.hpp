// Places as thread rows and place screens carry them: paths, titles and the trail from the top
// place down to a place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct PlaceRef;
struct PlaceCrumb;
}

namespace nuvrel::tui {

struct placeCrumb {
  std::string Path{};   // as sent, for requests
  std::string Title{};  // cleaned; the last path segment when the title cleans to nothing
  bool operator==(const placeCrumb&) const = default;
};

// One to three lower-case segments joined by "/", at most 120 bytes.
bool okPlacePath(std::string_view path);
// 0 for the top level, else the number of segments.
int placeDepth(std::string_view path);
// The prefixes ending before each "/", shallowest first.
std::vector<std::string> placeAncestors(std::string_view path);
// The path up to its last "/"; the top level ("") for a one-segment path.
std::string placeParentOf(std::string_view path);
// The last segment cleaned as a tag.
std::string placeSegTitle(std::string_view path);
// The title on one line; the last segment when it cleans to nothing.
std::string cleanPlaceTitle(std::string_view title, std::string_view path);

// The place's trail, top down, ending at the place; empty without a place or with an invalid path.
std::vector<placeCrumb> cleanPlaceTrail(const client::PlaceRef* place);
// The crumbs with valid paths, titles cleaned.
std::vector<placeCrumb> cleanCrumbs(const std::vector<client::PlaceCrumb>& crumbs);
// A trail entry for a place path, titled by the title or else the path's last segment.
placeCrumb placeCrumbOf(const std::string& path, std::string_view title);
// "City, State": the last crumb and the one above it; one crumb alone; "" for none.
std::string placeShortOf(const std::vector<placeCrumb>& trail);
// The steps breadcrumbs show: the top crumb left out of a longer trail.
std::vector<placeCrumb> placeCrumbParts(const std::vector<placeCrumb>& trail);

}  // namespace nuvrel::tui
