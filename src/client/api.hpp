// The interface core's view of the service client: one operation per REST call, grouped by family.
// `API` gathers every family the screens always have; a family that only some clients offer is a
// small interface of its own that the screens test for at run time (dynamic_cast). A new family
// adds its interface here and one base to `API`; `Client` implements them all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/records.hpp"

namespace nuvrel::client {

// The board document, joining, linking devices and the member's own account.
class AccountAPI {
 public:
  virtual ~AccountAPI() = default;
  virtual Result<BoardInfo> Board(const Context& ctx) = 0;
  // attested: the member confirmed their age and the terms.
  virtual Result<Registered> Register(const Context& ctx, std::string_view handle, std::string_view inviteCode,
                                      bool attested) = 0;
  virtual Result<KeyInfo> LinkDeviceWith(const Context& ctx, std::string_view handle, std::string_view linkCode,
                                         std::string_view label, bool temporary) = 0;
  virtual Result<KeyInfo> LinkDevice(const Context& ctx, std::string_view handle, std::string_view linkCode,
                                     std::string_view label) = 0;
  virtual Status SignOut(const Context& ctx) = 0;
  virtual Result<client::Me> Me(const Context& ctx) = 0;
  virtual Result<client::LinkCode> IssueLinkCode(const Context& ctx) = 0;
  virtual Result<std::vector<KeyInfo>> ListKeys(const Context& ctx) = 0;
  virtual Status RemoveKey(const Context& ctx, int64_t keyID) = 0;
  virtual Result<InviteList> Invites(const Context& ctx) = 0;
  virtual Result<NewInvite> CreateInvite(const Context& ctx) = 0;
  virtual Status AckTerms(const Context& ctx, std::string_view termsVersion) = 0;
  virtual Result<std::vector<Sponsor>> Sponsors(const Context& ctx) = 0;
};

// The directory of areas, thread lists, threads and posts.
class ThreadAPI {
 public:
  virtual ~ThreadAPI() = default;
  virtual Result<std::vector<Zone>> Zones(const Context& ctx) = 0;
  virtual Status SubscribeZone(const Context& ctx, std::string_view zone) = 0;
  virtual Status UnsubscribeZone(const Context& ctx, std::string_view zone) = 0;
  // zone "" lists every district.
  virtual Result<std::vector<client::District>> Districts(const Context& ctx, std::string_view zone) = 0;
  virtual Result<client::District> District(const Context& ctx, std::string_view district) = 0;
  virtual Status SubscribeDistrict(const Context& ctx, std::string_view district) = 0;
  virtual Status UnsubscribeDistrict(const Context& ctx, std::string_view district) = 0;
  virtual Result<ThreadPage> DistrictThreads(const Context& ctx, std::string_view district, const ListOpts& opts) = 0;
  virtual Result<ThreadPage> Feed(const Context& ctx, const ListOpts& opts) = 0;
  virtual Result<client::Thread> Thread(const Context& ctx, int64_t threadID) = 0;
  virtual Result<client::Thread> CreateThread(const Context& ctx, std::string_view district, std::string_view title,
                                              std::string_view body, const std::vector<std::string>& tags) = 0;
  virtual Result<client::Thread> CreateThreadInNuvrel(const Context& ctx, std::string_view district,
                                                      std::string_view nuvrel, std::string_view title,
                                                      std::string_view body, const std::vector<std::string>& tags) = 0;
  // parentPost absent: a reply to the thread itself.
  virtual Result<Post> Reply(const Context& ctx, int64_t threadID, std::string_view body,
                             std::optional<int64_t> parentPost) = 0;
  virtual Result<Post> EditPost(const Context& ctx, int64_t postID, std::string_view body) = 0;
  virtual Status DeletePost(const Context& ctx, int64_t postID) = 0;
  virtual Status Boost(const Context& ctx, int64_t threadID) = 0;
  virtual Status Unboost(const Context& ctx, int64_t threadID) = 0;
  virtual Status PinThread(const Context& ctx, int64_t threadID) = 0;
  virtual Status UnpinThread(const Context& ctx, int64_t threadID) = 0;
};

// A mute as added: created is true only when the board made a new one (status 201).
struct AddedMute {
  client::Mute Mute;
  bool Created = false;
};

// The member's own traffic: messages, read state, presence, mutes, replies, follows, discover and
// subscriptions. A page read takes the cursor of the previous page ("" for the first) and a limit
// (0 for the board's own).
class MemberAPI {
 public:
  virtual ~MemberAPI() = default;
  virtual Result<ConversationPage> Conversations(const Context& ctx, std::string_view cursor, int64_t limit) = 0;
  virtual Result<MessagePage> DMMessages(const Context& ctx, int64_t conversationID, std::string_view cursor,
                                         int64_t limit) = 0;
  virtual Result<Message> SendDM(const Context& ctx, std::string_view handle, std::string_view body) = 0;
  virtual Result<Message> ReplyDM(const Context& ctx, int64_t conversationID, std::string_view body) = 0;
  // kind: "thread" or "dm".
  virtual Result<ReadState> PutReadState(const Context& ctx, std::string_view kind, int64_t targetID,
                                         int64_t lastReadID) = 0;
  virtual Result<UnreadCounts> Unread(const Context& ctx) = 0;
  virtual Result<PresenceList> Presence(const Context& ctx) = 0;
  virtual Result<std::vector<client::DistrictActivity>> DistrictActivity(const Context& ctx) = 0;
  virtual Result<std::vector<Mute>> Mutes(const Context& ctx) = 0;
  virtual Result<AddedMute> AddMute(const Context& ctx, std::string_view kind, std::string_view value) = 0;
  virtual Status RemoveMute(const Context& ctx, int64_t muteID) = 0;
  // before: the cursor of this list.
  virtual Result<RepliesPage> Replies(const Context& ctx, std::string_view before, int64_t limit) = 0;
  // Marks the replies through that post as seen (0: all); gives the unread count left.
  virtual Result<int64_t> RepliesSeen(const Context& ctx, int64_t through) = 0;
  virtual Status Follow(const Context& ctx, std::string_view handle) = 0;
  virtual Status Unfollow(const Context& ctx, std::string_view handle) = 0;
  virtual Result<std::vector<Followed>> Following(const Context& ctx) = 0;
  virtual Result<ActivityPage> FollowActivity(const Context& ctx, std::string_view cursor, int64_t limit) = 0;
  virtual Result<ThreadPage> Discover(const Context& ctx, const DiscoverOpts& opts) = 0;
  virtual Result<Subscriptions> MySubscriptions(const Context& ctx) = 0;
};

class API : public AccountAPI, public ThreadAPI, public MemberAPI {};

// Optional: a zone's thread list, which the zone screen reads through the cache when offered.
class zoneThreadser {
 public:
  virtual ~zoneThreadser() = default;
  virtual Result<ThreadPage> ZoneThreads(const Context& ctx, std::string_view zone, const ListOpts& opts) = 0;
};

}  // namespace nuvrel::client
