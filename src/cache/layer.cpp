/*
 * Answers each request for board data by pairing a client call with the store's matching reader
 * and writer. The Refresh methods differ only in those three callbacks and in the interface they
 * need; through finds that interface on the client object and passes the callbacks to refresh.
 * There the client is always asked first, and the store is read only after a failure that counts
 * as offline. The layer changes nothing in itself, but a good answer is written to the store when
 * there is one.
 */
#include "cache/layer.hpp"

#include "cache/refresh.hpp"
#include "cache/store.hpp"
#include "client/records.hpp"

namespace nuvrel::cache {

// The extern declarations in the header give these constants external linkage; a plain const at
// namespace scope would be visible in this unit alone.
const Error ErrNoDirectMessages = errors::New("cache: this API does not support direct messages, mutes or read-state");
const Error ErrNoAgents = errors::New("cache: this API does not support agents or profiles");
const Error ErrNoModeration = errors::New("cache: this API does not support moderation");
const Error ErrNoSocialLists = errors::New("cache: this API does not support the social lists");
const Error ErrNoRadio = errors::New("cache: this API does not support radio");
const Error ErrNoDistrictDetails = errors::New("cache: this API does not support district details or zone lists");
const Error ErrNoReplies = errors::New("cache: this API does not support the replies list");

namespace {

// Used for the operations on the base interface. The cast to that interface fails only for a null
// pointer, so this error means the layer was built without a client.
const Error errNoAPI = errors::New("cache: the layer has no API");

// Leaves the other options at their defaults, which is what makes a request one for the first
// page.
client::ListOpts sortOnly(std::string_view sort) {
  client::ListOpts opts;
  opts.Sort = sort;
  return opts;
}

}  // namespace

// Defined here and not in the header because it is private and its callers are the methods below.
// Group is the interface to look for; the callbacks are called, if at all, before it returns, so
// they may capture the caller's arguments by reference.
template <class Group, class Fetch, class Cached, class Store>
auto Layer::through(const Error& missing, const Context& ctx, Fetch&& fetch, Cached&& cached, Store&& store) const {
  // A cross-cast: the optional groups are not derived from API, so it succeeds only when the
  // client's own class inherits both. It works on the object's run-time type, and a null client
  // gives null as well.
  auto* g = dynamic_cast<Group*>(API.get());
  using Out = decltype(refresh(
      ctx, Cache.get(), [&] { return fetch(*g); }, cached, store));
  // Out is taken from refresh's return type without running it, so that both returns agree. A
  // missing group ends here: the store is not consulted, even if it holds an answer from before.
  if (g == nullptr) return Out(errors::Fail(missing));
  // The store pointer may be null, and refresh tests it before use. The context goes along besides
  // being used in the client call, since a request that is already done must not fall back to a
  // kept answer.
  return refresh(
      ctx, Cache.get(), [&] { return fetch(*g); }, cached, store);
}

using client::ActivityPage, client::Agent, client::BoardInfo, client::ConversationPage, client::District,
    client::Followed, client::MessagePage, client::ModLogPage, client::Mute, client::Notice, client::RadioStation,
    client::RepliesPage, client::RuleSet, client::ThreadPage, client::Zone;
using C = cache::Cache;

// The pattern for the methods below: a good answer goes through PutBoard and comes back with
// FromCache false; when the board is out of reach, c.Board() supplies the entry, and if that is
// empty the client's error is returned. The interface is written cache::API because inside Layer
// the bare name API is the member pointer.
Result<Entry<BoardInfo>> Layer::RefreshBoard(const Context& ctx) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.Board(ctx); }, [](C& c) { return c.Board(); },
      [](C& c, const BoardInfo& v) { return c.PutBoard(v); });
}

Result<Entry<std::vector<Zone>>> Layer::RefreshZones(const Context& ctx) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.Zones(ctx); }, [](C& c) { return c.Zones(); },
      [](C& c, const std::vector<Zone>& v) { return c.PutZones(v); });
}

// The one zone argument drives the request, the reader and the writer; a different value in any of
// them would file one zone's districts under another.
Result<Entry<std::vector<District>>> Layer::RefreshDistricts(const Context& ctx, std::string_view zone) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.Districts(ctx, zone); }, [&](C& c) { return c.Districts(zone); },
      [&](C& c, const std::vector<District>& v) { return c.PutDistricts(zone, v); });
}

// The sort travels twice, as an option to the client and as the store key, so a page kept for one
// sort is not handed back for another.
Result<Entry<ThreadPage>> Layer::RefreshFeed(const Context& ctx, std::string_view sort) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.Feed(ctx, sortOnly(sort)); }, [&](C& c) { return c.Feed(sort); },
      [&](C& c, const ThreadPage& v) { return c.PutFeed(sort, v); });
}

Result<Entry<ThreadPage>> Layer::RefreshDistrictThreads(const Context& ctx, std::string_view district,
                                                        std::string_view sort) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.DistrictThreads(ctx, district, sortOnly(sort)); },
      [&](C& c) { return c.DistrictThreads(district, sort); },
      [&](C& c, const ThreadPage& v) { return c.PutDistrictThreads(district, sort, v); });
}

// If thread 7 is asked for and the answer carries ID 8, it is kept as 8, and a later fallback for
// 7 does not find it.
Result<Entry<client::Thread>> Layer::RefreshThread(const Context& ctx, int64_t id) const {
  return through<cache::API>(
      errNoAPI, ctx, [&](cache::API& a) { return a.Thread(ctx, id); }, [&](C& c) { return c.Thread(id); },
      [](C& c, const client::Thread& v) { return c.PutThread(v); });
}

Result<Entry<ConversationPage>> Layer::RefreshConversations(const Context& ctx) const {
  // The empty cursor and the zero limit ask for the first page; a later page must not be fetched
  // this way, since it would be kept as if it were the first.
  return through<MessagesAPI>(
      ErrNoDirectMessages, ctx, [&](MessagesAPI& a) { return a.Conversations(ctx, "", 0); },
      [](C& c) { return c.Conversations(); }, [](C& c, const ConversationPage& v) { return c.PutConversations(v); });
}

Result<Entry<MessagePage>> Layer::RefreshConvMessages(const Context& ctx, int64_t conversation) const {
  // The store keeps a bare list of messages while refresh needs an entry of the same page type
  // that the client returns, so this adapter wraps the one in the other.
  auto kept = [&](C& c) -> std::optional<Entry<MessagePage>> {
    auto e = c.ConvMessages(conversation);
    // An empty result makes refresh return the client's error instead of an empty page.
    if (!e) return std::nullopt;
    // Carries the saved time over, so the page shows the age of the kept messages and not the time
    // of this request.
    Entry<MessagePage> page{.SavedAt = e->SavedAt, .FromCache = e->FromCache, .Offline = e->Offline};
    page.Value.Messages = std::move(e->Value);
    return page;
  };
  // Passing v.Messages copies the list, so the store's cut does not touch the page being returned.
  // With a bound of 20 and a page of 50, the caller gets 50 now and the last 20 when offline.
  return through<MessagesAPI>(
      ErrNoDirectMessages, ctx, [&](MessagesAPI& a) { return a.DMMessages(ctx, conversation, "", 0); }, kept,
      [&](C& c, const MessagePage& v) { return c.PutConvMessages(conversation, v.Messages); });
}

// Mutes belong to the messages group, so a client without it fails here with the direct messages
// error.
Result<Entry<std::vector<Mute>>> Layer::RefreshMutes(const Context& ctx) const {
  return through<MessagesAPI>(
      ErrNoDirectMessages, ctx, [&](MessagesAPI& a) { return a.Mutes(ctx); }, [](C& c) { return c.Mutes(); },
      [](C& c, const std::vector<Mute>& v) { return c.PutMutes(v); });
}

Result<Entry<std::vector<Agent>>> Layer::RefreshAgents(const Context& ctx) const {
  return through<AgentsAPI>(
      ErrNoAgents, ctx, [&](AgentsAPI& a) { return a.Agents(ctx); }, [](C& c) { return c.Agents(); },
      [](C& c, const std::vector<Agent>& v) { return c.PutAgents(v); });
}

Result<Entry<client::Profile>> Layer::RefreshProfile(const Context& ctx, std::string_view handle) const {
  return through<AgentsAPI>(
      ErrNoAgents, ctx, [&](AgentsAPI& a) { return a.Profile(ctx, handle); }, [&](C& c) { return c.Profile(handle); },
      [&](C& c, const client::Profile& v) { return c.PutProfile(handle, v); });
}

Result<Entry<RuleSet>> Layer::RefreshRules(const Context& ctx) const {
  return through<ModerationAPI>(
      ErrNoModeration, ctx, [&](ModerationAPI& a) { return a.Rules(ctx); }, [](C& c) { return c.Rules(); },
      [](C& c, const RuleSet& v) { return c.PutRules(v); });
}

Result<Entry<ModLogPage>> Layer::RefreshModLog(const Context& ctx) const {
  return through<ModerationAPI>(
      ErrNoModeration, ctx, [&](ModerationAPI& a) { return a.ModLog(ctx, "", 0); }, [](C& c) { return c.ModLog(); },
      [](C& c, const ModLogPage& v) { return c.PutModLog(v); });
}

Result<Entry<std::vector<Notice>>> Layer::RefreshNotices(const Context& ctx) const {
  return through<ModerationAPI>(
      ErrNoModeration, ctx, [&](ModerationAPI& a) { return a.Notices(ctx); }, [](C& c) { return c.Notices(); },
      [](C& c, const std::vector<Notice>& v) { return c.PutNotices(v); });
}

Result<Entry<ThreadPage>> Layer::RefreshDiscover(const Context& ctx, std::string_view sort) const {
  return through<SocialAPI>(
      ErrNoSocialLists, ctx,
      [&](SocialAPI& a) {
        // This call takes its own options type, so sortOnly does not fit; as there, only the sort
        // is set.
        client::DiscoverOpts opts;
        opts.Sort = sort;
        return a.Discover(ctx, opts);
      },
      [&](C& c) { return c.Discover(sort); }, [&](C& c, const ThreadPage& v) { return c.PutDiscover(sort, v); });
}

Result<Entry<ActivityPage>> Layer::RefreshActivity(const Context& ctx) const {
  return through<SocialAPI>(
      ErrNoSocialLists, ctx, [&](SocialAPI& a) { return a.FollowActivity(ctx, "", 0); }, [](C& c) { return c.Activity(); },
      [](C& c, const ActivityPage& v) { return c.PutActivity(v); });
}

Result<Entry<std::vector<Followed>>> Layer::RefreshFollowing(const Context& ctx) const {
  return through<SocialAPI>(
      ErrNoSocialLists, ctx, [&](SocialAPI& a) { return a.Following(ctx); }, [](C& c) { return c.Following(); },
      [](C& c, const std::vector<Followed>& v) { return c.PutFollowing(v); });
}

Result<Entry<client::Subscriptions>> Layer::RefreshSubscriptions(const Context& ctx) const {
  return through<SocialAPI>(
      ErrNoSocialLists, ctx, [&](SocialAPI& a) { return a.MySubscriptions(ctx); }, [](C& c) { return c.Subscriptions(); },
      [](C& c, const client::Subscriptions& v) { return c.PutSubscriptions(v); });
}

// Kept under the name asked for, not one read from the answer, so the same argument finds it
// again.
Result<Entry<District>> Layer::RefreshDistrictDetail(const Context& ctx, std::string_view district) const {
  return through<DistrictAPI>(
      ErrNoDistrictDetails, ctx, [&](DistrictAPI& a) { return a.District(ctx, district); },
      [&](C& c) { return c.DistrictDetail(district); },
      [&](C& c, const District& v) { return c.PutDistrictDetail(district, v); });
}

// Zone and sort reach the reader and the writer in the same order, as the joined key requires.
Result<Entry<ThreadPage>> Layer::RefreshZoneThreads(const Context& ctx, std::string_view zone,
                                                    std::string_view sort) const {
  return through<DistrictAPI>(
      ErrNoDistrictDetails, ctx, [&](DistrictAPI& a) { return a.ZoneThreads(ctx, zone, sortOnly(sort)); },
      [&](C& c) { return c.ZoneThreads(zone, sort); },
      [&](C& c, const ThreadPage& v) { return c.PutZoneThreads(zone, sort, v); });
}

Result<Entry<RepliesPage>> Layer::RefreshReplies(const Context& ctx) const {
  return through<RepliesAPI>(
      ErrNoReplies, ctx, [&](RepliesAPI& a) { return a.Replies(ctx, "", 0); }, [](C& c) { return c.Replies(); },
      [](C& c, const RepliesPage& v) { return c.PutReplies(v); });
}

Result<Entry<std::vector<RadioStation>>> Layer::RefreshRadio(const Context& ctx) const {
  return through<StationsAPI>(
      ErrNoRadio, ctx, [&](StationsAPI& a) { return a.Radio(ctx); }, [](C& c) { return c.Radio(); },
      [](C& c, const std::vector<RadioStation>& v) { return c.PutRadio(v); });
}

}  // namespace nuvrel::cache
