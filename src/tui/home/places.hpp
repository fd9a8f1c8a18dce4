// Places as thread rows carry them: the trail from the top place down to the thread's own.
#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"

namespace nuvrel::client {
struct PlaceRef;
}

namespace nuvrel::tui {

class Model;

// The PLACES screen: the places of a district under one parent place.
class placeList : public screen {
 public:
  std::string name() const override { return "PLACES"; }
  lines view(Model& m, int width, int height) override;

  std::string district{};
  std::string parent{};  // empty: the top level
};

struct placeCrumb {
  std::string Path{};   // as sent, for requests
  std::string Title{};  // cleaned; the last path segment when the title cleans to nothing
  bool operator==(const placeCrumb&) const = default;
};

// The place's trail, top down, ending at the place; empty without a place or with an invalid path.
std::vector<placeCrumb> cleanPlaceTrail(const std::optional<client::PlaceRef>& place);
// The place's title for a district list's location; "" for no place.
std::string placeLabel(Model& m, const std::string& district, const std::string& place);

// One entry per level of a place path, each titled by its last segment.
std::vector<placeCrumb> placeTrailOf(const Model& m, std::string_view path);
// A place trail as breadcrumbs (the top entry left out of a longer trail); the targets come with
// the places screens.
std::vector<crumb> placeCrumbs(Model& m, std::string_view district, std::string_view place,
                               const std::vector<placeCrumb>& trail, bool flag);

}  // namespace nuvrel::tui
