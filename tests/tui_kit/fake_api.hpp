// A stand-in for the service client in interface tests: every operation answers "not served" and
// is noted in the call log, so a test overrides only the operations it needs:
//
//   struct Up : tuikit::FakeAPI {
//     Result<client::BoardInfo> Board(const Context&) override { note("Board"); return client::BoardInfo{}; }
//   };
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/api.hpp"
#include "client/errors.hpp"

namespace nuvrel::client::testkit {

// The refusal every operation gives by default: an APIError with status 501 and code "not_served".
Error NotServed(std::string_view op);
// A transport failure of one operation, as the client reports an unreachable board.
Error Unreachable(std::string_view op);
// The marketplace's refusal for want of the acknowledgement of that kind in force: its text and version.
Error AckRequired(std::string kind, std::string text, std::string version);
// The board's refusal of an operation: an APIError with that status, code and message.
Error Refusal(int status, std::string code, std::string message = "");

// A record's time from milliseconds since the epoch; Day0 is 2023-11-14 in UTC.
inline Time TimeAt(int64_t ms) { return Time(std::chrono::milliseconds(ms)); }
// In full 2023-11-14 22:13:20 UTC: 1,700,000,000 s is 19,675 whole days and 80,000 s. The UTC day
// therefore has only 6,400 s left, and TimeAt(Day0 + 6'400'000) already falls on the 15th.
inline constexpr int64_t Day0 = 1'700'000'000'000;

// Each operation passes its own name to notServed, which logs it and builds the refusal. No
// operation here calls another or keeps what it was given, so overriding one leaves the rest
// refusing. An override replaces the logging as well: unless it calls note itself, its calls are
// missing from calls(). The mutex covers the log alone; any state a derived fake adds needs its
// own guard if several threads use it.
class FakeAPI : public API {
 public:
  // The operations called so far, in order.
  std::vector<std::string> calls() const;
  // Public and const, so that both an override and the test itself can add an entry, even through
  // a const fake. The name is not checked against the operations: whatever text is passed is what
  // calls() shows.
  void note(std::string_view op) const;

  // AccountAPI
  Result<BoardInfo> Board(const Context&) override { return notServed("Board"); }
  // The arguments are unnamed and dropped, here as in the other operations, and the log holds the
  // bare name "Register". A test that cares what was sent has to override the operation and keep
  // the arguments itself.
  Result<Registered> Register(const Context&, std::string_view, std::string_view, bool) override { return notServed("Register"); }
  // Does not pass through LinkDevice, nor the other way round. A test that serves one of the two
  // still gets the 501 from the other, and the log tells which one was called.
  Result<KeyInfo> LinkDeviceWith(const Context&, std::string_view, std::string_view, std::string_view, bool) override { return notServed("LinkDeviceWith"); }
  Result<KeyInfo> LinkDevice(const Context&, std::string_view, std::string_view, std::string_view) override { return notServed("LinkDevice"); }
  // A Status is built from the same std::unexpected<Error> as a Result, so operations without a
  // value refuse in exactly the same way as those with one.
  Status SignOut(const Context&) override { return notServed("SignOut"); }
  // The type is written client::Me because inside the class the plain name Me finds this method.
  // The same holds for District, Thread, DistrictActivity and Profile below.
  Result<client::Me> Me(const Context&) override { return notServed("Me"); }
  Result<client::LinkCode> IssueLinkCode(const Context&) override { return notServed("IssueLinkCode"); }
  // The refusal is an error, not an empty list. A test for a member with no keys has to override
  // this and return an empty vector.
  Result<std::vector<KeyInfo>> ListKeys(const Context&) override { return notServed("ListKeys"); }
  Status RemoveKey(const Context&, int64_t) override { return notServed("RemoveKey"); }
  Result<InviteList> Invites(const Context&) override { return notServed("Invites"); }
  Result<NewInvite> CreateInvite(const Context&) override { return notServed("CreateInvite"); }
  Status AckTerms(const Context&, std::string_view) override { return notServed("AckTerms"); }
  Result<std::vector<Sponsor>> Sponsors(const Context&) override { return notServed("Sponsors"); }
  // The exception among the operations: it returns a plain string, so it has no way to refuse, and
  // it leaves no entry in the log. A test that counts calls will not see it.
  std::string LoginMethod() const override { return loginMethod; }
  // Set directly by a test to change what LoginMethod answers, with no override needed. The mutex
  // does not cover it, so set it before other threads can ask.
  std::string loginMethod = "v2";
  // ThreadAPI
  Result<std::vector<Zone>> Zones(const Context&) override { return notServed("Zones"); }
  // Nothing is remembered: after SubscribeZone the log holds the name, but Zones still refuses. A
  // test that follows a subscription through to the list must keep that state in its own
  // overrides.
  Status SubscribeZone(const Context&, std::string_view) override { return notServed("SubscribeZone"); }
  Status UnsubscribeZone(const Context&, std::string_view) override { return notServed("UnsubscribeZone"); }
  // Logged as "Districts", one letter away from the "District" of the next operation. The entries
  // are whole names, so compare them for equality; a search for the prefix "District" would also
  // match DistrictThreads and DistrictActivity.
  Result<std::vector<client::District>> Districts(const Context&, std::string_view) override { return notServed("Districts"); }
  Result<client::District> District(const Context&, std::string_view) override { return notServed("District"); }
  Status SubscribeDistrict(const Context&, std::string_view) override { return notServed("SubscribeDistrict"); }
  Status UnsubscribeDistrict(const Context&, std::string_view) override { return notServed("UnsubscribeDistrict"); }
  // The list options are dropped too, so the log cannot tell a first page from a later one: two
  // page loads leave two equal "DistrictThreads" entries.
  Result<ThreadPage> DistrictThreads(const Context&, std::string_view, const ListOpts&) override { return notServed("DistrictThreads"); }
  Result<ThreadPage> Feed(const Context&, const ListOpts&) override { return notServed("Feed"); }
  Result<client::Thread> Thread(const Context&, int64_t) override { return notServed("Thread"); }
  // One of several ways to start a thread, along with CreateThreadInNuvrel, CreateThreadAt,
  // CreateThreadIn and CreateListingWith. Each logs its own name, so a test can assert which way
  // the interface took, and must override that very one to let the post succeed.
  Result<client::Thread> CreateThread(const Context&, std::string_view, std::string_view, std::string_view, const std::vector<std::string>&) override { return notServed("CreateThread"); }
  Result<client::Thread> CreateThreadInNuvrel(const Context&, std::string_view, std::string_view, std::string_view, std::string_view, const std::vector<std::string>&) override { return notServed("CreateThreadInNuvrel"); }
  // Whether the optional id was given does not show in the log. ReplyAck is a separate operation
  // with its own entry, so serving Reply alone does not serve it.
  Result<Post> Reply(const Context&, int64_t, std::string_view, std::optional<int64_t>) override { return notServed("Reply"); }
  Result<Post> EditPost(const Context&, int64_t, std::string_view) override { return notServed("EditPost"); }
  Status DeletePost(const Context&, int64_t) override { return notServed("DeletePost"); }
  // Refused like the rest, which makes the default fake enough to test how the interface takes
  // back a change it showed early. Boost and then Unboost leave two entries in that order.
  Status Boost(const Context&, int64_t) override { return notServed("Boost"); }
  Status Unboost(const Context&, int64_t) override { return notServed("Unboost"); }
  // PinThreadAt is logged apart from this one, so a test on pinning has to expect the name of the
  // call that is really made.
  Status PinThread(const Context&, int64_t) override { return notServed("PinThread"); }
  Status UnpinThread(const Context&, int64_t) override { return notServed("UnpinThread"); }
  // MemberAPI
  Result<ConversationPage> Conversations(const Context&, std::string_view, int64_t) override { return notServed("Conversations"); }
  Result<MessagePage> DMMessages(const Context&, int64_t, std::string_view, int64_t) override { return notServed("DMMessages"); }
  Result<Message> SendDM(const Context&, std::string_view, std::string_view) override { return notServed("SendDM"); }
  Result<Message> ReplyDM(const Context&, int64_t, std::string_view) override { return notServed("ReplyDM"); }
  // The values are not stored, so a later Unread is not affected by them and refuses on its own
  // account.
  Result<ReadState> PutReadState(const Context&, std::string_view, int64_t, int64_t) override { return notServed("PutReadState"); }
  Result<UnreadCounts> Unread(const Context&) override { return notServed("Unread"); }
  Result<PresenceList> Presence(const Context&) override { return notServed("Presence"); }
  Result<std::vector<client::DistrictActivity>> DistrictActivity(const Context&) override { return notServed("DistrictActivity"); }
  Result<std::vector<Mute>> Mutes(const Context&) override { return notServed("Mutes"); }
  // Returns an error and no AddedMute, and Mutes does not learn of the attempt. To test adding and
  // then listing, override both over one shared vector.
  Result<AddedMute> AddMute(const Context&, std::string_view, std::string_view) override { return notServed("AddMute"); }
  Status RemoveMute(const Context&, int64_t) override { return notServed("RemoveMute"); }
  Result<RepliesPage> Replies(const Context&, std::string_view, int64_t) override { return notServed("Replies"); }
  // A refusal here is not the number 0: the Result holds an error and no value, so a caller has to
  // check it before reading the number.
  Result<int64_t> RepliesSeen(const Context&, int64_t) override { return notServed("RepliesSeen"); }
  Status Follow(const Context&, std::string_view) override { return notServed("Follow"); }
  Status Unfollow(const Context&, std::string_view) override { return notServed("Unfollow"); }
  Result<std::vector<Followed>> Following(const Context&) override { return notServed("Following"); }
  Result<ActivityPage> FollowActivity(const Context&, std::string_view, int64_t) override { return notServed("FollowActivity"); }
  // Shares the ThreadPage type with Feed, DistrictThreads, SubnuvrelThreads and SearchListings,
  // but not their answer. One page served by a test must be returned from each of them that the
  // screen loads.
  Result<ThreadPage> Discover(const Context&, const DiscoverOpts&) override { return notServed("Discover"); }
  Result<Subscriptions> MySubscriptions(const Context&) override { return notServed("MySubscriptions"); }
  // ModerationAPI
  Result<RuleSet> Rules(const Context&) override { return notServed("Rules"); }
  Result<Report> CreateReport(const Context&, const ReportInput&) override { return notServed("CreateReport"); }
  // A refusal gives no HiddenPost at all, which is a different case from a post served with empty
  // fields.
  Result<HiddenPost> ExpandHidden(const Context&, int64_t) override { return notServed("ExpandHidden"); }
  Result<std::vector<Notice>> Notices(const Context&) override { return notServed("Notices"); }
  Result<Appeal> CreateAppeal(const Context&, int64_t, std::string_view) override { return notServed("CreateAppeal"); }
  Result<ModLogPage> ModLog(const Context&, std::string_view, int64_t) override { return notServed("ModLog"); }
  Result<std::vector<Block>> Blocks(const Context&) override { return notServed("Blocks"); }
  Result<AddedBlock> AddBlock(const Context&, std::string_view) override { return notServed("AddBlock"); }
  // Takes the id as a number where AddBlock takes text, so an override pair that keeps a list
  // needs to hand out ids in AddBlock and look them up here.
  Status RemoveBlock(const Context&, int64_t) override { return notServed("RemoveBlock"); }
  // AreaAPI
  Status SubscribeNuvrel(const Context&, std::string_view, std::string_view) override { return notServed("SubscribeNuvrel"); }
  Status UnsubscribeNuvrel(const Context&, std::string_view, std::string_view) override { return notServed("UnsubscribeNuvrel"); }
  Result<Nuvrel> CreateNuvrel(const Context&, std::string_view, std::string_view, std::string_view, std::string_view) override { return notServed("CreateNuvrel"); }
  // Either optional may be empty, and the log does not show which were set. A test that checks
  // that only the changed field is sent must override this and look at both.
  Result<Nuvrel> PatchNuvrel(const Context&, std::string_view, std::string_view, const std::optional<std::string>&, const std::optional<std::string>&) override { return notServed("PatchNuvrel"); }
  Result<std::vector<Nuvrel>> ReorderNuvrels(const Context&, std::string_view, const std::vector<std::string>&) override { return notServed("ReorderNuvrels"); }
  Status DeleteNuvrel(const Context&, std::string_view, std::string_view, bool) override { return notServed("DeleteNuvrel"); }
  Result<Nuvrel> SetNuvrelSubnuvrels(const Context&, std::string_view, std::string_view, bool, int64_t) override { return notServed("SetNuvrelSubnuvrels"); }
  Result<SubnuvrelPage> ListSubnuvrels(const Context&, std::string_view, std::string_view, const SubnuvrelListOpts&) override { return notServed("ListSubnuvrels"); }
  Result<SubnuvrelDetail> GetSubnuvrel(const Context&, std::string_view) override { return notServed("GetSubnuvrel"); }
  Result<ThreadPage> SubnuvrelThreads(const Context&, std::string_view, const ListOpts&) override { return notServed("SubnuvrelThreads"); }
  // A refused check is an error of the call itself and says nothing about the name. To test a name
  // that is free or taken, override this and return a NameCheck.
  Result<NameCheck> CheckSubnuvrelName(const Context&, std::string_view) override { return notServed("CheckSubnuvrelName"); }
  Result<SubnuvrelDetail> CreateSubnuvrel(const Context&, const NewSubnuvrel&) override { return notServed("CreateSubnuvrel"); }
  Result<SubnuvrelDetail> PatchSubnuvrel(const Context&, std::string_view, const std::optional<std::string>&, const std::optional<std::string>&) override { return notServed("PatchSubnuvrel"); }
  Status DeleteSubnuvrel(const Context&, std::string_view, int64_t, std::string_view) override { return notServed("DeleteSubnuvrel"); }
  Status SubscribeSubnuvrel(const Context&, std::string_view) override { return notServed("SubscribeSubnuvrel"); }
  Status UnsubscribeSubnuvrel(const Context&, std::string_view) override { return notServed("UnsubscribeSubnuvrel"); }
  Status PinThreadAt(const Context&, int64_t, std::string_view) override { return notServed("PinThreadAt"); }
  Result<SubnuvrelSearch> SearchSubnuvrels(const Context&, std::string_view, int64_t) override { return notServed("SearchSubnuvrels"); }
  Result<PlaceList> Places(const Context&, std::string_view, std::string_view) override { return notServed("Places"); }
  // Logged apart from Places. A picker that lists first and then searches leaves "Places" followed
  // by "SearchPlaces", so the log also shows when the search began.
  Result<PlaceList> SearchPlaces(const Context&, std::string_view, std::string_view, std::string_view) override { return notServed("SearchPlaces"); }
  Result<client::Thread> CreateThreadAt(const Context&, std::string_view, std::string_view, std::string_view, std::string_view, std::string_view, const std::vector<std::string>&) override { return notServed("CreateThreadAt"); }
  Result<client::Thread> CreateThreadIn(const Context&, const NewThread&) override { return notServed("CreateThreadIn"); }
  // DebateAPI
  Result<MoveResult> MoveToDebate(const Context&, int64_t, const MoveInput&) override { return notServed("MoveToDebate"); }
  // Independent of MoveToDebate: it refuses with the same 501 whether or not a move was asked for
  // before.
  Result<MoveResult> UndoMove(const Context&, int64_t, std::string_view) override { return notServed("UndoMove"); }
  Status SuggestMove(const Context&, int64_t, int64_t) override { return notServed("SuggestMove"); }
  Result<DebatePlace> SetDebatePlace(const Context&, const DebatePlaceInput&) override { return notServed("SetDebatePlace"); }
  // AgentAPI
  Result<agentCreated> CreateAgent(const Context&, std::string_view, std::string_view) override { return notServed("CreateAgent"); }
  Result<std::vector<Agent>> Agents(const Context&) override { return notServed("Agents"); }
  // Returns the same agentCreated type as CreateAgent, so one helper in a test can build the
  // answer for both overrides.
  Result<agentCreated> RotateAgent(const Context&, std::string_view) override { return notServed("RotateAgent"); }
  Status RevokeAgent(const Context&, std::string_view) override { return notServed("RevokeAgent"); }
  Result<client::Profile> Profile(const Context&, std::string_view) override { return notServed("Profile"); }
  Result<QuotaView> Quota(const Context&) override { return notServed("Quota"); }
  Result<Mandate> GrantMandate(const Context&, std::string_view, std::string_view) override { return notServed("GrantMandate"); }
  Result<Mandate> ConfirmMandate(const Context&, std::string_view, std::string_view) override { return notServed("ConfirmMandate"); }
  Status RevokeMandate(const Context&, std::string_view) override { return notServed("RevokeMandate"); }
  // MarketAPI
  Result<MarketplaceSettings> SetMarketplaceSettings(const Context&, bool) override { return notServed("SetMarketplaceSettings"); }
  Result<ThreadPage> SearchListings(const Context&, const ListingQuery&) override { return notServed("SearchListings"); }
  Result<Listing> SetListingStatus(const Context&, int64_t, std::string_view) override { return notServed("SetListingStatus"); }
  Result<client::Thread> CreateListingWith(const Context&, const NewThread&) override { return notServed("CreateListingWith"); }
  // The default is the 501 "not_served", not the marketplace's own refusal. To test the
  // acknowledgement path, have an override return AckRequired, which has status 400 and carries
  // the text and version. That function is not among the names brought into tuikit at the end, so
  // call it as client::testkit::AckRequired.
  Result<AckSet> MarketplaceAck(const Context&) override { return notServed("MarketplaceAck"); }
  Result<Post> ReplyAck(const Context&, int64_t, std::string_view, std::optional<int64_t>, std::string_view) override { return notServed("ReplyAck"); }
  // Does not fall back to SendDM. A test that serves only SendDM still sees this message refused.
  Result<Message> SendDMAbout(const Context&, std::string_view, std::string_view, int64_t, std::string_view) override { return notServed("SendDMAbout"); }
  // FeedbackAPI
  Result<ConfirmationResult> ConfirmBugReport(const Context&, int64_t, const ConfirmationInput&) override { return notServed("ConfirmBugReport"); }
  Result<FeedbackTag> SetFeedbackStatus(const Context&, int64_t, std::string_view, std::string_view, int64_t) override { return notServed("SetFeedbackStatus"); }
  // StaffAPI
  Result<std::vector<ReviewSummary>> SysopQueue(const Context&) override { return notServed("SysopQueue"); }
  Result<ReviewDetail> SysopReview(const Context&, int64_t) override { return notServed("SysopReview"); }
  Result<ReviewPost> SysopPost(const Context&, int64_t) override { return notServed("SysopPost"); }
  Result<DecisionResult> SysopDecideReview(const Context&, int64_t, std::string_view, int64_t, std::string_view) override { return notServed("SysopDecideReview"); }
  // The number exists only on success. A test of the success path must override this with a value,
  // since the default never yields one.
  Result<int64_t> SysopUserAction(const Context&, std::string_view, std::string_view, int64_t, int64_t, std::string_view) override { return notServed("SysopUserAction"); }
  Result<int64_t> SysopSuspendScoped(const Context&, std::string_view, std::string_view, std::string_view, std::string_view, int64_t, int64_t, std::string_view, bool) override { return notServed("SysopSuspendScoped"); }
  Result<int64_t> SysopSetTrust(const Context&, std::string_view, int64_t, std::string_view) override { return notServed("SysopSetTrust"); }
  Result<std::vector<SysopAppeal>> SysopAppeals(const Context&, bool) override { return notServed("SysopAppeals"); }
  Result<int64_t> SysopDecideAppeal(const Context&, int64_t, std::string_view, std::string_view) override { return notServed("SysopDecideAppeal"); }
  // The refusal is neither true nor false. A screen that shows this switch has three cases to tell
  // apart: on, off and not known.
  Result<bool> SysopAgentsPosting(const Context&) override { return notServed("SysopAgentsPosting"); }
  Result<bool> SetSysopAgentsPosting(const Context&, bool, std::string_view) override { return notServed("SetSysopAgentsPosting"); }
  Result<AfterReviewList> SysopAfterReviews(const Context&, bool) override { return notServed("SysopAfterReviews"); }
  Result<AfterReviewResult> SysopAfterReviewDecide(const Context&, int64_t, std::string_view, std::string_view) override { return notServed("SysopAfterReviewDecide"); }
  Result<int64_t> SysopSetSlowMode(const Context&, const SlowModeInput&) override { return notServed("SysopSetSlowMode"); }
  // The three thread moves differ in how many texts they take and in the name they log: this one
  // takes two, SysopMoveThreadInto and SysopMoveThreadPlace three each. The last two have the same
  // parameter types, so only the logged name tells them apart.
  Result<int64_t> SysopMoveThread(const Context&, int64_t, std::string_view, std::string_view) override { return notServed("SysopMoveThread"); }
  Result<int64_t> SysopMoveThreadInto(const Context&, int64_t, std::string_view, std::string_view, std::string_view) override { return notServed("SysopMoveThreadInto"); }
  Result<int64_t> SysopMoveThreadPlace(const Context&, int64_t, std::string_view, std::string_view, std::string_view) override { return notServed("SysopMoveThreadPlace"); }
  Result<SubnuvrelQueue> SysopSubnuvrelQueue(const Context&, std::string_view) override { return notServed("SysopSubnuvrelQueue"); }
  Result<int64_t> SysopReviewSubnuvrel(const Context&, std::string_view, std::string_view, int64_t, std::string_view) override { return notServed("SysopReviewSubnuvrel"); }
  Result<SubnuvrelDetail> SysopUpdateSubnuvrel(const Context&, std::string_view, const SysopSubnuvrelChange&) override { return notServed("SysopUpdateSubnuvrel"); }

 protected:
  // Returns the bare std::unexpected<Error> so that a single helper converts to a Result of
  // whatever type and to Status alike. For "Board" the log gains "Board" and the error reads "not
  // served: Board". It is protected so that an override can refuse in some cases and answer in
  // others; such an override must not call note as well on the refusing path, or the call is
  // logged twice.
  std::unexpected<Error> notServed(std::string_view op) const {
    note(op);
    return std::unexpected<Error>(NotServed(op));
  }

 private:
  // Mutable because note and calls are const yet have to lock it. Holding a mutex also makes the
  // fake impossible to copy, so share it by pointer or reference.
  mutable std::mutex mu_;
  // Only ever grows: repeated calls stay as separate entries, and there is no reset. To look at
  // what one step caused, remember calls().size() before it and compare from there.
  mutable std::vector<std::string> calls_;
};

}  // namespace nuvrel::client::testkit

namespace nuvrel::tuikit {
using client::testkit::Day0;
using client::testkit::FakeAPI;
using client::testkit::NotServed;
using client::testkit::Refusal;
using client::testkit::TimeAt;
using client::testkit::Unreachable;
}  // namespace nuvrel::tuikit
