// Places as thread rows carry them: the trail from the top place down to the thread's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nuvrel::client {
struct PlaceRef;
}

namespace nuvrel::tui {

class Model;

struct placeCrumb {
  std::string Path{};   // as sent, for requests
  std::string Title{};  // cleaned; the last path segment when the title cleans to nothing
  bool operator==(const placeCrumb&) const = default;
};

// The place's trail, top down, ending at the place; empty without a place or with an invalid path.
std::vector<placeCrumb> cleanPlaceTrail(const std::optional<client::PlaceRef>& place);
// The place's title for a district list's location; "" for no place.
std::string placeLabel(Model& m, const std::string& district, const std::string& place);

}  // namespace nuvrel::tui
