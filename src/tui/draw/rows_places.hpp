// Places as thread rows carry them: the trail from the top place down to the thread's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct PlaceRef;
}

namespace nuvrel::tui {

struct placeCrumb {
  std::string Path{};   // as sent, for requests
  std::string Title{};  // cleaned; the last path segment when the title cleans to nothing
  bool operator==(const placeCrumb&) const = default;
};

// The place's trail, top down, ending at the place; empty without a place or with an invalid path.
std::vector<placeCrumb> cleanPlaceTrail(const std::optional<client::PlaceRef>& place);
// A trail entry for a place path, titled by the title or else the path's last segment.
placeCrumb placeCrumbOf(const std::string& path, std::string_view title);

}  // namespace nuvrel::tui
