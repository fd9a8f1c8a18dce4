// Threads, conversations and profiles are kept one item per object, under an index that lists the
// kept keys most recently used first and caps how many stay.
#include <algorithm>
#include <charconv>
#include <utility>

#include "cache/folder.hpp"
#include "cache/store.hpp"
#include "cache/typed.hpp"
#include "client/json_codec.hpp"

namespace nuvrel::cache {

struct threadIndex {
  std::vector<int64_t> IDs;
};
struct profileIndex {
  std::vector<std::string> Handles;
};

}  // namespace nuvrel::cache

namespace nuvrel::client {
template <>
inline constexpr auto json::Fields<cache::threadIndex> = json::Table{json::Field{&cache::threadIndex::IDs, "ids"}};
template <>
inline constexpr auto json::Fields<cache::profileIndex> =
    json::Table{json::Field{&cache::profileIndex::Handles, "handles"}};
NUVREL_JSON_CODEC(cache::threadIndex)
NUVREL_JSON_CODEC(cache::profileIndex)
}  // namespace nuvrel::client

namespace nuvrel::cache {

namespace {

constexpr int64_t maxProfiles = 50;

struct Kind {
  std::string_view index;   // the index item
  std::string_view prefix;  // every item of the kind begins with it and ends in ".json"
  bool numeric;             // keys are ids (threadIndex) rather than handles (profileIndex)
};

const Kind& kindOf(Cache::Indexed k) {
  static constexpr Kind kinds[] = {
      {"threads-index.json", "thread-", true},
      {"convs-index.json", "conv-", true},
      {"profiles-index.json", "profile-", false},
  };
  return kinds[static_cast<int>(k)];
}

// threadFile, convFile and profileFile.
std::string itemName(const Kind& kind, std::string_view key) {
  std::string name(kind.prefix);
  name += kind.numeric ? std::string(key) : hashKey(key);
  name += ".json";
  return name;
}

std::vector<std::string> loadIndex(Cache& c, const Kind& kind) {
  std::vector<std::string> keys;
  if (kind.numeric) {
    threadIndex idx;
    if (c.read(kind.index, decodeInto(&idx))) {
      for (int64_t id : idx.IDs) keys.push_back(std::to_string(id));
    }
  } else {
    profileIndex idx;
    if (c.read(kind.index, decodeInto(&idx))) keys = std::move(idx.Handles);
  }
  return keys;
}

Status saveIndex(Cache& c, const Kind& kind, const std::vector<std::string>& keys) {
  if (!kind.numeric) return c.write(kind.index, client::json::Encode(profileIndex{keys}));
  threadIndex idx;
  for (const auto& k : keys) {
    int64_t id = 0;
    std::from_chars(k.data(), k.data() + k.size(), id);
    idx.IDs.push_back(id);
  }
  return c.write(kind.index, client::json::Encode(idx));
}

void drop(std::vector<std::string>& keys, std::string_view key) { std::erase(keys, key); }

}  // namespace

std::optional<SavedTime> Cache::readIndexed(Indexed k, std::string_view key, const DecodeFn& decode,
                                            const std::function<bool()>& matches) {
  auto held = lock();
  const Kind& kind = kindOf(k);
  auto keys = loadIndex(*this, kind);
  auto place = std::find(keys.rbegin(), keys.rend(), key);
  if (place == keys.rend()) return std::nullopt;  // an item the index does not name is not read
  const bool first = place.base() - 1 == keys.begin();
  auto at = read(itemName(kind, key), decode);
  if (at && matches && !matches()) at.reset();
  if (at && first) return at;
  drop(keys, key);
  if (at) keys.insert(keys.begin(), std::string(key));
  (void)saveIndex(*this, kind, keys);  // at worst the order is stale
  return at;
}

Status Cache::putIndexed(Indexed k, std::string_view key, const EncodeFn& data) {
  auto held = lock();
  const Kind& kind = kindOf(k);
  auto old = loadIndex(*this, kind);
  if (auto st = write(itemName(kind, key), data); !st) return st;

  std::vector<std::string> keys{std::string(key)};
  for (auto& o : old) {
    if (std::find(keys.begin(), keys.end(), o) == keys.end()) keys.push_back(std::move(o));
  }
  const int64_t cap = k == Indexed::Profiles ? maxProfiles : maxThreads_;
  while (static_cast<int64_t>(keys.size()) > cap) {
    rm(itemName(kind, keys.back()));
    keys.pop_back();
  }
  if (auto st = saveIndex(*this, kind, keys); !st) return st;

  // Items no index names (a failed index write, a thread file holding another id, strays) go now.
  auto all = names();
  if (!all) return {};
  std::vector<std::string> kept;
  for (const auto& key2 : keys) kept.push_back(itemName(kind, key2));
  for (const auto& name : *all) {
    if (name.starts_with(kind.prefix) && name.ends_with(".json") &&
        std::find(kept.begin(), kept.end(), name) == kept.end()) {
      rm(name);
    }
  }
  return {};
}

}  // namespace nuvrel::cache
