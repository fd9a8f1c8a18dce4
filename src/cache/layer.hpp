// The one access path to the board's data: ask the board now, keep a good answer, and when the board
// cannot be reached hand back the answer kept last time, marked as kept and offline. The layer sees
// the client through the small interfaces below; all but API are optional groups, and an operation
// whose group the client lacks fails with that group's fixed error.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "cache/records_fwd.hpp"

namespace nuvrel::cache {

class Cache;

// The capability errors, one per optional group; compare with errors::is.
extern const Error ErrNoDirectMessages;   // MessagesAPI
extern const Error ErrNoAgents;           // AgentsAPI
extern const Error ErrNoModeration;       // ModerationAPI
extern const Error ErrNoSocialLists;      // SocialAPI
extern const Error ErrNoRadio;            // StationsAPI
extern const Error ErrNoDistrictDetails;  // DistrictAPI
extern const Error ErrNoReplies;          // RepliesAPI

// Every operation takes the request context first; ids are 64-bit, limits integers.
class API {
 public:
  virtual ~API() = default;
  virtual Result<client::BoardInfo> Board(const Context& ctx) = 0;
  virtual Result<client::ThreadPage> DistrictThreads(const Context& ctx, std::string_view district,
                                                     const client::ListOpts& opts) = 0;
  virtual Result<std::vector<client::District>> Districts(const Context& ctx, std::string_view zone) = 0;
  virtual Result<client::ThreadPage> Feed(const Context& ctx, const client::ListOpts& opts) = 0;
  virtual Result<client::Thread> Thread(const Context& ctx, int64_t id) = 0;
  virtual Result<std::vector<client::Zone>> Zones(const Context& ctx) = 0;
};

// Direct messages, mutes and read state.
class MessagesAPI {
 public:
  virtual ~MessagesAPI() = default;
  virtual Result<client::ConversationPage> Conversations(const Context& ctx, std::string_view cursor,
                                                         int64_t limit) = 0;
  virtual Result<client::MessagePage> DMMessages(const Context& ctx, int64_t conversation, std::string_view cursor,
                                                 int64_t limit) = 0;
  virtual Result<std::vector<client::Mute>> Mutes(const Context& ctx) = 0;
};

// Agents and profiles.
class AgentsAPI {
 public:
  virtual ~AgentsAPI() = default;
  virtual Result<std::vector<client::Agent>> Agents(const Context& ctx) = 0;
  virtual Result<client::Profile> Profile(const Context& ctx, std::string_view handle) = 0;
};

// Moderation: the log, the member's notices and the rules.
class ModerationAPI {
 public:
  virtual ~ModerationAPI() = default;
  virtual Result<client::ModLogPage> ModLog(const Context& ctx, std::string_view cursor, int64_t limit) = 0;
  virtual Result<std::vector<client::Notice>> Notices(const Context& ctx) = 0;
  virtual Result<client::RuleSet> Rules(const Context& ctx) = 0;
};

// The social lists.
class SocialAPI {
 public:
  virtual ~SocialAPI() = default;
  virtual Result<client::ThreadPage> Discover(const Context& ctx, const client::DiscoverOpts& opts) = 0;
  virtual Result<client::ActivityPage> FollowActivity(const Context& ctx, std::string_view cursor, int64_t limit) = 0;
  virtual Result<std::vector<client::Followed>> Following(const Context& ctx) = 0;
  virtual Result<client::Subscriptions> MySubscriptions(const Context& ctx) = 0;
};

// District details and zone thread lists.
class DistrictAPI {
 public:
  virtual ~DistrictAPI() = default;
  virtual Result<client::District> District(const Context& ctx, std::string_view district) = 0;
  virtual Result<client::ThreadPage> ZoneThreads(const Context& ctx, std::string_view zone,
                                                 const client::ListOpts& opts) = 0;
};

// The replies addressed to the member.
class RepliesAPI {
 public:
  virtual ~RepliesAPI() = default;
  virtual Result<client::RepliesPage> Replies(const Context& ctx, std::string_view before, int64_t limit) = 0;
};

// The radio stations.
class StationsAPI {
 public:
  virtual ~StationsAPI() = default;
  virtual Result<std::vector<client::RadioStation>> Radio(const Context& ctx) = 0;
};

class Layer {
 public:
  // Either may be absent: without a store nothing is kept and nothing falls back.
  Layer(std::shared_ptr<cache::Cache> cache, std::shared_ptr<cache::API> api)
      : Cache(std::move(cache)), API(std::move(api)) {}

  const std::shared_ptr<cache::Cache> Cache;
  const std::shared_ptr<cache::API> API;

  // Each asks for the first page only (no cursor, no limit, only the sort), keeps the whole answer
  // under the keys it was given, and falls back to what those keys kept when the board is out of
  // reach.
  Result<Entry<client::BoardInfo>> RefreshBoard(const Context& ctx) const;
  Result<Entry<std::vector<client::Zone>>> RefreshZones(const Context& ctx) const;
  // An empty zone asks for, and keeps, every district.
  Result<Entry<std::vector<client::District>>> RefreshDistricts(const Context& ctx, std::string_view zone) const;
  Result<Entry<client::ThreadPage>> RefreshFeed(const Context& ctx, std::string_view sort) const;
  Result<Entry<client::ThreadPage>> RefreshDistrictThreads(const Context& ctx, std::string_view district,
                                                           std::string_view sort) const;
  // Kept under the id inside the answer; the fallback reads the id asked for.
  Result<Entry<client::Thread>> RefreshThread(const Context& ctx, int64_t id) const;
  Result<Entry<client::ConversationPage>> RefreshConversations(const Context& ctx) const;
  // Keeps only the page's newest messages; offline, the kept messages come back with no next page.
  Result<Entry<client::MessagePage>> RefreshConvMessages(const Context& ctx, int64_t conversation) const;
  Result<Entry<std::vector<client::Mute>>> RefreshMutes(const Context& ctx) const;
  Result<Entry<std::vector<client::Agent>>> RefreshAgents(const Context& ctx) const;
  // Kept and read back under the handle given, not the one inside the answer.
  Result<Entry<client::Profile>> RefreshProfile(const Context& ctx, std::string_view handle) const;
  Result<Entry<client::RuleSet>> RefreshRules(const Context& ctx) const;
  Result<Entry<client::ModLogPage>> RefreshModLog(const Context& ctx) const;
  Result<Entry<std::vector<client::Notice>>> RefreshNotices(const Context& ctx) const;
  // Never asks the board to leave out subscribed threads.
  Result<Entry<client::ThreadPage>> RefreshDiscover(const Context& ctx, std::string_view sort) const;
  Result<Entry<client::ActivityPage>> RefreshActivity(const Context& ctx) const;
  Result<Entry<std::vector<client::Followed>>> RefreshFollowing(const Context& ctx) const;
  Result<Entry<client::Subscriptions>> RefreshSubscriptions(const Context& ctx) const;
  Result<Entry<client::District>> RefreshDistrictDetail(const Context& ctx, std::string_view district) const;
  Result<Entry<client::ThreadPage>> RefreshZoneThreads(const Context& ctx, std::string_view zone,
                                                       std::string_view sort) const;
  Result<Entry<client::RepliesPage>> RefreshReplies(const Context& ctx) const;
  Result<Entry<std::vector<client::RadioStation>>> RefreshRadio(const Context& ctx) const;

 private:
  // Tests the client for the group (failing with `missing` when it lacks it), then runs the refresh
  // step with fetch(group), cached(store) and store(store, answer).
  template <class Group, class Fetch, class Cached, class Store>
  auto through(const Error& missing, const Context& ctx, Fetch&& fetch, Cached&& cached, Store&& store) const;
};

}  // namespace nuvrel::cache
