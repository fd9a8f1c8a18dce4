// The places of a district: their screen, their titles and their trails as breadcrumbs.
#pragma once

#include <string_view>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows_places.hpp"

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

// The place's title for a district list's location; "" for no place.
std::string placeLabel(Model& m, const std::string& district, const std::string& place);

// One entry per level of a place path, each titled by its last segment.
std::vector<placeCrumb> placeTrailOf(const Model& m, std::string_view path);
// A place trail as breadcrumbs (the top entry left out of a longer trail); the targets come with
// the places screens.
std::vector<crumb> placeCrumbs(Model& m, std::string_view district, std::string_view place,
                               const std::vector<placeCrumb>& trail, bool flag);

}  // namespace nuvrel::tui
