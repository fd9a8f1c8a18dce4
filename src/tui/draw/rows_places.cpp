#include "tui/draw/rows_places.hpp"

#include "client/records.hpp"
#include "clientconfig/config.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

placeCrumb placeCrumbOf(const std::string& path, std::string_view title) {
  std::string shown = oneLine(cleanTitle(title));
  if (shown.empty()) shown = path.substr(path.rfind('/') + 1);
  return {.Path = path, .Title = std::move(shown)};
}

std::vector<placeCrumb> cleanPlaceTrail(const std::optional<client::PlaceRef>& place) {
  if (!place || !clientconfig::OkPlacePath(place->Path)) return {};
  std::vector<placeCrumb> out;
  for (const client::PlaceCrumb& c : place->Trail) {
    if (clientconfig::OkPlacePath(c.Path)) out.push_back(placeCrumbOf(c.Path, c.Title));
  }
  if (out.empty() || out.back().Path != place->Path) out.push_back(placeCrumbOf(place->Path, place->Title));
  return out;
}

}  // namespace nuvrel::tui
