/*
 * Keeps the chosen Home feed by name in the layer's cache and turns it back into an option number;
 * without a cache, saving does nothing and reading gives none.
 */
#include "tui/home/home_feed.hpp"

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

std::shared_ptr<cache::Cache> homeCache(Model& m) { return m.d.Layer ? m.d.Layer->Cache : nullptr; }

void saveHomeFeed(Model& m, std::string_view name) {
  if (auto c = homeCache(m)) (void)c->SetHomeFeed(name);
}

std::optional<int> savedHomeFeed(Model& m) {
  auto c = homeCache(m);
  if (!c) return std::nullopt;
  std::string got = c->HomeFeed();
  for (int i = 0; i < 4; ++i) {
    if (got == homeFeedNames[i]) return i;
  }
  return std::nullopt;
}

}  // namespace nuvrel::tui
