// The one access path to the board's data: ask the board now, keep a good answer, and when the board
// cannot be reached hand back the answer kept last time, marked as kept and offline. The layer sees
// the client through the small interfaces below; all but API are optional groups, and an operation
// whose group the client lacks fails with that group's fixed error.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "cache/entry.hpp"

namespace nuvrel::client {
struct BoardInfo;
struct Thread;
struct ThreadPage;
}  // namespace nuvrel::client

namespace nuvrel::cache {

class Cache;

// The capability errors, one per optional group; compare with errors::is.
extern const Error ErrNoDirectMessages;   // API3
extern const Error ErrNoAgents;           // API4
extern const Error ErrNoModeration;       // API5
extern const Error ErrNoSocialLists;      // API6
extern const Error ErrNoRadio;            // APIRadio
extern const Error ErrNoDistrictDetails;  // API8
extern const Error ErrNoReplies;          // API9

class API {
 public:
  virtual ~API() = default;
  virtual Result<client::BoardInfo> Board(const Context& ctx) = 0;
  virtual Result<client::Thread> Thread(const Context& ctx, int64_t id) = 0;
};

class Layer {
 public:
  // Either may be absent: without a store nothing is kept and nothing falls back.
  Layer(std::shared_ptr<cache::Cache> cache, std::shared_ptr<cache::API> api)
      : Cache(std::move(cache)), API(std::move(api)) {}

  const std::shared_ptr<cache::Cache> Cache;
  const std::shared_ptr<cache::API> API;

  Result<Entry<client::BoardInfo>> RefreshBoard(const Context& ctx) const;
  // Kept under the id inside the answer; the fallback reads the id asked for.
  Result<Entry<client::Thread>> RefreshThread(const Context& ctx, int64_t id) const;

 private:
  // The layer's API seen as an optional group, or nullptr.
  template <class Group>
  Group* group() const {
    return dynamic_cast<Group*>(API.get());
  }
};

}  // namespace nuvrel::cache
