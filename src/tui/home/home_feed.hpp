// The member's last choice of Home feed, kept in the cache folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::cache {
class Cache;
}

namespace nuvrel::tui {

class Model;

// The names the choice is stored under, by feed option.
inline constexpr std::string_view homeFeedNames[] = {"subscribed", "hot", "social", "mix"};

// The cache of the model's layer; none without one.
std::shared_ptr<cache::Cache> homeCache(Model& m);
// Stores the choice; a failed write is not reported.
void saveHomeFeed(Model& m, std::string_view name);
// The feed option saved, when the cache holds exactly one of the names.
std::optional<int> savedHomeFeed(Model& m);

}  // namespace nuvrel::tui
