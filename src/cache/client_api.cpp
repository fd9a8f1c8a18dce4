/*
 * Adapts the service client to the interfaces the cache layer calls. ClientAPI wraps a shared
 * client in one object that implements the base group and the optional groups together, and each
 * call goes straight to the client with its arguments and context unchanged. The client's Result
 * comes back as it is, failures included. Nothing is stored, retried or checked on the way, so the
 * only state is the shared pointer, which is set once and must not be null.
 */
#include "cache/client_api.hpp"

#include <utility>

#include "client/client.hpp"
#include "client/records.hpp"

namespace nuvrel::cache {

namespace {

class clientAPI final : public API,
                        public MessagesAPI,
                        public AgentsAPI,
                        public ModerationAPI,
                        public SocialAPI,
                        public DistrictAPI,
                        public RepliesAPI,
                        public StationsAPI {
 public:
  // Expects a client: the methods dereference c_ without a test, and ClientAPI is where null is
  // turned away.
  explicit clientAPI(std::shared_ptr<client::Client> c) : c_(std::move(c)) {}

  Result<client::BoardInfo> Board(const Context& ctx) override { return c_->Board(ctx); }
  Result<client::ThreadPage> DistrictThreads(const Context& ctx, std::string_view district,
                                             const client::ListOpts& opts) override {
    return c_->DistrictThreads(ctx, district, opts);
  }
  Result<std::vector<client::District>> Districts(const Context& ctx, std::string_view zone) override {
    return c_->Districts(ctx, zone);
  }
  Result<client::ThreadPage> Feed(const Context& ctx, const client::ListOpts& opts) override {
    return c_->Feed(ctx, opts);
  }
  Result<client::Thread> Thread(const Context& ctx, int64_t id) override { return c_->Thread(ctx, id); }
  Result<std::vector<client::Zone>> Zones(const Context& ctx) override { return c_->Zones(ctx); }

  // Cursor and limit go on as given, with no clamping or default here. The cursor is a view that
  // this adapter does not copy, so the caller's text has to last for the whole call.
  Result<client::ConversationPage> Conversations(const Context& ctx, std::string_view cursor, int64_t limit) override {
    return c_->Conversations(ctx, cursor, limit);
  }
  Result<client::MessagePage> DMMessages(const Context& ctx, int64_t conversation, std::string_view cursor,
                                         int64_t limit) override {
    return c_->DMMessages(ctx, conversation, cursor, limit);
  }
  Result<std::vector<client::Mute>> Mutes(const Context& ctx) override { return c_->Mutes(ctx); }

  Result<std::vector<client::Agent>> Agents(const Context& ctx) override { return c_->Agents(ctx); }
  Result<client::Profile> Profile(const Context& ctx, std::string_view handle) override {
    return c_->Profile(ctx, handle);
  }

  Result<client::ModLogPage> ModLog(const Context& ctx, std::string_view cursor, int64_t limit) override {
    return c_->ModLog(ctx, cursor, limit);
  }
  Result<std::vector<client::Notice>> Notices(const Context& ctx) override { return c_->Notices(ctx); }
  Result<client::RuleSet> Rules(const Context& ctx) override { return c_->Rules(ctx); }

  Result<client::ThreadPage> Discover(const Context& ctx, const client::DiscoverOpts& opts) override {
    return c_->Discover(ctx, opts);
  }
  Result<client::ActivityPage> FollowActivity(const Context& ctx, std::string_view cursor, int64_t limit) override {
    return c_->FollowActivity(ctx, cursor, limit);
  }
  Result<std::vector<client::Followed>> Following(const Context& ctx) override { return c_->Following(ctx); }
  Result<client::Subscriptions> MySubscriptions(const Context& ctx) override { return c_->MySubscriptions(ctx); }

  Result<client::District> District(const Context& ctx, std::string_view district) override {
    return c_->District(ctx, district);
  }
  Result<client::ThreadPage> ZoneThreads(const Context& ctx, std::string_view zone,
                                         const client::ListOpts& opts) override {
    return c_->ZoneThreads(ctx, zone, opts);
  }

  // The position is named before here, but it is handed on just as the cursors of the other paged
  // calls are.
  Result<client::RepliesPage> Replies(const Context& ctx, std::string_view before, int64_t limit) override {
    return c_->Replies(ctx, before, limit);
  }

  Result<std::vector<client::RadioStation>> Radio(const Context& ctx) override { return c_->Radio(ctx); }

 private:
  // Shared ownership keeps the client alive for as long as the adapter exists, even if its creator
  // lets go. The const fixes the pointer, not the client, so calls that change the client still
  // compile.
  const std::shared_ptr<client::Client> c_;
};

}  // namespace

std::shared_ptr<API> ClientAPI(std::shared_ptr<client::Client> c) {
  // Returning null here, rather than an adapter around nothing, lets a caller find out before the
  // first call.
  if (!c) return nullptr;
  return std::make_shared<clientAPI>(std::move(c));
}

}  // namespace nuvrel::cache
