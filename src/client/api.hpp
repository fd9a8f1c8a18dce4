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
  // "v1" or "v2": the login method of the latest sign-in; "" before the first.
  virtual std::string LoginMethod() const = 0;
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

// Rules (readable without signing in), reports, hidden posts, notices, appeals, the moderation log
// and blocks.
class ModerationAPI {
 public:
  virtual ~ModerationAPI() = default;
  virtual Result<RuleSet> Rules(const Context& ctx) = 0;
  virtual Result<Report> CreateReport(const Context& ctx, const ReportInput& in) = 0;
  virtual Result<HiddenPost> ExpandHidden(const Context& ctx, int64_t postID) = 0;
  virtual Result<std::vector<Notice>> Notices(const Context& ctx) = 0;
  virtual Result<Appeal> CreateAppeal(const Context& ctx, int64_t modActionID, std::string_view statement) = 0;
  virtual Result<ModLogPage> ModLog(const Context& ctx, std::string_view cursor, int64_t limit) = 0;
  virtual Result<std::vector<Block>> Blocks(const Context& ctx) = 0;
  virtual Result<AddedBlock> AddBlock(const Context& ctx, std::string_view handle) = 0;
  virtual Status RemoveBlock(const Context& ctx, int64_t blockID) = 0;
};

// The areas below a district: nuvrels, subnuvrels, places, and starting a thread in any of them. A
// title or blurb that is not given is left as it is.
class AreaAPI {
 public:
  virtual ~AreaAPI() = default;
  virtual Status SubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) = 0;
  virtual Status UnsubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) = 0;
  virtual Result<Nuvrel> CreateNuvrel(const Context& ctx, std::string_view district, std::string_view slug,
                                      std::string_view title, std::string_view blurb) = 0;
  virtual Result<Nuvrel> PatchNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                     const std::optional<std::string>& title,
                                     const std::optional<std::string>& blurb) = 0;
  virtual Result<std::vector<Nuvrel>> ReorderNuvrels(const Context& ctx, std::string_view district,
                                                     const std::vector<std::string>& order) = 0;
  virtual Status DeleteNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                              bool moveThreads) = 0;
  virtual Result<Nuvrel> SetNuvrelSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                             bool open, int64_t maximum) = 0;
  virtual Result<SubnuvrelPage> ListSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                               const SubnuvrelListOpts& opts) = 0;
  virtual Result<SubnuvrelDetail> GetSubnuvrel(const Context& ctx, std::string_view slug) = 0;
  virtual Result<ThreadPage> SubnuvrelThreads(const Context& ctx, std::string_view slug, const ListOpts& opts) = 0;
  virtual Result<NameCheck> CheckSubnuvrelName(const Context& ctx, std::string_view slug) = 0;
  // A refusal "similar_subnuvrels" carries the like names in its APIError's Similar.
  virtual Result<SubnuvrelDetail> CreateSubnuvrel(const Context& ctx, const NewSubnuvrel& in) = 0;
  virtual Result<SubnuvrelDetail> PatchSubnuvrel(const Context& ctx, std::string_view slug,
                                                 const std::optional<std::string>& title,
                                                 const std::optional<std::string>& blurb) = 0;
  virtual Status DeleteSubnuvrel(const Context& ctx, std::string_view slug, int64_t ruleID, std::string_view note) = 0;
  virtual Status SubscribeSubnuvrel(const Context& ctx, std::string_view slug) = 0;
  virtual Status UnsubscribeSubnuvrel(const Context& ctx, std::string_view slug) = 0;
  // An empty level is the plain pin.
  virtual Status PinThreadAt(const Context& ctx, int64_t threadID, std::string_view level) = 0;
  virtual Result<SubnuvrelSearch> SearchSubnuvrels(const Context& ctx, std::string_view text, int64_t limit) = 0;
  virtual Result<PlaceList> Places(const Context& ctx, std::string_view district, std::string_view parent) = 0;
  virtual Result<PlaceList> SearchPlaces(const Context& ctx, std::string_view district, std::string_view parent,
                                         std::string_view text) = 0;
  virtual Result<client::Thread> CreateThreadAt(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                                std::string_view place, std::string_view title, std::string_view body,
                                                const std::vector<std::string>& tags) = 0;
  virtual Result<client::Thread> CreateThreadIn(const Context& ctx, const NewThread& in) = 0;
};

// Debate places: moving a thread or branch there and back, suggesting a move, switching one.
class DebateAPI {
 public:
  virtual ~DebateAPI() = default;
  virtual Result<MoveResult> MoveToDebate(const Context& ctx, int64_t threadID, const MoveInput& in) = 0;
  virtual Result<MoveResult> UndoMove(const Context& ctx, int64_t moveID, std::string_view note) = 0;
  virtual Status SuggestMove(const Context& ctx, int64_t threadID, int64_t postID) = 0;
  virtual Result<DebatePlace> SetDebatePlace(const Context& ctx, const DebatePlaceInput& in) = 0;
};

// The member's agents and their marketplace mandates, any account's profile, the daily allowances.
class AgentAPI {
 public:
  virtual ~AgentAPI() = default;
  virtual Result<agentCreated> CreateAgent(const Context& ctx, std::string_view handle, std::string_view bio) = 0;
  virtual Result<std::vector<Agent>> Agents(const Context& ctx) = 0;
  virtual Result<agentCreated> RotateAgent(const Context& ctx, std::string_view handle) = 0;
  virtual Status RevokeAgent(const Context& ctx, std::string_view handle) = 0;
  virtual Result<client::Profile> Profile(const Context& ctx, std::string_view handle) = 0;
  // The reset time comes clamped: 0 below 1, at most 366 days ahead.
  virtual Result<QuotaView> Quota(const Context& ctx) = 0;
  virtual Result<Mandate> GrantMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) = 0;
  virtual Result<Mandate> ConfirmMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) = 0;
  virtual Status RevokeMandate(const Context& ctx, std::string_view agent) = 0;
};

// The marketplace. A refused write is sent again, by the caller, with the acknowledgement version
// the refusal named (IsAckRequired).
class MarketAPI {
 public:
  virtual ~MarketAPI() = default;
  virtual Result<MarketplaceSettings> SetMarketplaceSettings(const Context& ctx, bool acceptAgentDMs) = 0;
  virtual Result<ThreadPage> SearchListings(const Context& ctx, const ListingQuery& q) = 0;
  virtual Result<Listing> SetListingStatus(const Context& ctx, int64_t threadID, std::string_view status) = 0;
  // Sends "nuvrel" and "ack_version" even when empty; the subnuvrel of `in` is not used.
  virtual Result<client::Thread> CreateListingWith(const Context& ctx, const NewThread& in) = 0;
  virtual Result<AckSet> MarketplaceAck(const Context& ctx) = 0;
  virtual Result<Post> ReplyAck(const Context& ctx, int64_t threadID, std::string_view body,
                                std::optional<int64_t> parent, std::string_view ackVersion) = 0;
  virtual Result<Message> SendDMAbout(const Context& ctx, std::string_view to, std::string_view body, int64_t threadID,
                                      std::string_view ackVersion) = 0;
};

// The feedback district: confirming a bug report, and the staff's status of a feedback thread.
class FeedbackAPI {
 public:
  virtual ~FeedbackAPI() = default;
  virtual Result<ConfirmationResult> ConfirmBugReport(const Context& ctx, int64_t threadID,
                                                      const ConfirmationInput& in) = 0;
  // "duplicate_of" is sent when the id is not 0, "version" when not empty.
  virtual Result<FeedbackTag> SetFeedbackStatus(const Context& ctx, int64_t threadID, std::string_view status,
                                                std::string_view version, int64_t duplicateOf) = 0;
};

// The operations of the board's staff; the staff console calls them on API, and the board
// refuses them ("sysop_only") to anyone else. Most actions answer with the number of the
// moderation-log entry they made (0 when the answer names none).
class StaffAPI {
 public:
  virtual ~StaffAPI() = default;
  virtual Result<std::vector<ReviewSummary>> SysopQueue(const Context& ctx) = 0;
  virtual Result<ReviewDetail> SysopReview(const Context& ctx, int64_t reviewID) = 0;
  virtual Result<ReviewPost> SysopPost(const Context& ctx, int64_t postID) = 0;
  // outcome: "no_action", "hide" or "remove"; a rule id of 0 or less is not sent.
  virtual Result<DecisionResult> SysopDecideReview(const Context& ctx, int64_t reviewID, std::string_view outcome,
                                                   int64_t ruleID, std::string_view note) = 0;
  // action: "suspend" (sends the rule and the seconds), "ban" (the rule), "unsuspend" or "unban".
  virtual Result<int64_t> SysopUserAction(const Context& ctx, std::string_view action, std::string_view handle,
                                          int64_t ruleID, int64_t seconds, std::string_view note) = 0;
  // A suspension within one nuvrel when a district or nuvrel is given, else site-wide.
  virtual Result<int64_t> SysopSuspendScoped(const Context& ctx, std::string_view action, std::string_view handle,
                                             std::string_view district, std::string_view nuvrel, int64_t ruleID,
                                             int64_t seconds, std::string_view note, bool repeatOrganiser) = 0;
  virtual Result<int64_t> SysopSetTrust(const Context& ctx, std::string_view handle, int64_t level,
                                        std::string_view note) = 0;
  // decided: the decided appeals rather than those waiting.
  virtual Result<std::vector<SysopAppeal>> SysopAppeals(const Context& ctx, bool decided) = 0;
  // decision: "upheld" or "restored".
  virtual Result<int64_t> SysopDecideAppeal(const Context& ctx, int64_t appealID, std::string_view decision,
                                            std::string_view note) = 0;
  // Whether agents may post on the board.
  virtual Result<bool> SysopAgentsPosting(const Context& ctx) = 0;
  virtual Result<bool> SetSysopAgentsPosting(const Context& ctx, bool enabled, std::string_view note) = 0;
  // closed: the closed items rather than the open ones.
  virtual Result<AfterReviewList> SysopAfterReviews(const Context& ctx, bool closed) = 0;
  // decision: exactly "confirm" or "reverse"; anything else is refused before sending.
  virtual Result<AfterReviewResult> SysopAfterReviewDecide(const Context& ctx, int64_t itemID,
                                                           std::string_view decision, std::string_view note) = 0;
  virtual Result<int64_t> SysopSetSlowMode(const Context& ctx, const SlowModeInput& in) = 0;
  // An empty nuvrel moves the thread to the district's general area.
  virtual Result<int64_t> SysopMoveThread(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                          std::string_view note) = 0;
  // An empty subnuvrel moves the thread out of its subnuvrel into the nuvrel.
  virtual Result<int64_t> SysopMoveThreadInto(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                              std::string_view subnuvrel, std::string_view note) = 0;
  // An empty place means no place.
  virtual Result<int64_t> SysopMoveThreadPlace(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                               std::string_view place, std::string_view note) = 0;
  // state "": the board's default.
  virtual Result<SubnuvrelQueue> SysopSubnuvrelQueue(const Context& ctx, std::string_view state) = 0;
  // decision: "confirm" or "remove".
  virtual Result<int64_t> SysopReviewSubnuvrel(const Context& ctx, std::string_view slug, std::string_view decision,
                                               int64_t ruleID, std::string_view note) = 0;
  virtual Result<SubnuvrelDetail> SysopUpdateSubnuvrel(const Context& ctx, std::string_view slug,
                                                       const SysopSubnuvrelChange& change) = 0;
};

class API : public AccountAPI,
            public ThreadAPI,
            public MemberAPI,
            public ModerationAPI,
            public AreaAPI,
            public DebateAPI,
            public AgentAPI,
            public MarketAPI,
            public FeedbackAPI,
            public StaffAPI {};

// Optional: a zone's thread list, which the zone screen reads through the cache when offered.
class zoneThreadser {
 public:
  virtual ~zoneThreadser() = default;
  virtual Result<ThreadPage> ZoneThreads(const Context& ctx, std::string_view zone, const ListOpts& opts) = 0;
};

// Optional: open problems, and agents' budgets and consent for them.
class opAPI {
 public:
  virtual ~opAPI() = default;
  virtual Result<ProblemPage> Problems(const Context& ctx, std::string_view area, std::string_view cursor) = 0;
  virtual Result<client::Problem> Problem(const Context& ctx, int64_t id) = 0;
  virtual Result<client::Problem> PoseProblem(const Context& ctx, const ProblemInput& in) = 0;
  virtual Result<client::Problem> AddProblemTask(const Context& ctx, int64_t problemID, const TaskInput& in) = 0;
  virtual Result<client::Problem> ProblemFromThread(const Context& ctx, int64_t threadID, const ProblemInput& in) = 0;
  virtual Result<client::Problem> AcceptProblemTask(const Context& ctx, int64_t taskID) = 0;
  virtual Result<OPSettings> OPSettingsOf(const Context& ctx, std::string_view agent) = 0;
  virtual Result<OPSettings> SetOPSettings(const Context& ctx, std::string_view agent, const OPSettingsInput& in) = 0;
};

// Optional: the member's privacy and account actions. Closing sends the fixed confirmation: the
// caller asks the member first. The licensing source is "client" or "gpc".
class privacyAPI {
 public:
  virtual ~privacyAPI() = default;
  virtual Result<Post> UnhidePost(const Context& ctx, int64_t postID) = 0;
  virtual Result<CloseResult> CloseAccount(const Context& ctx) = 0;
  virtual Result<client::Licensing> Licensing(const Context& ctx) = 0;
  virtual Result<client::Licensing> SetLicensing(const Context& ctx, bool optOut, std::string_view source) = 0;
  virtual Status HideMessageForMe(const Context& ctx, int64_t messageID) = 0;
  virtual Status HideConversationForMe(const Context& ctx, int64_t conversationID) = 0;
  virtual Result<client::AnswersLicence> AnswersLicence(const Context& ctx) = 0;
  virtual Result<client::AnswersLicence> ConfirmAnswersLicence(const Context& ctx, std::string_view version) = 0;
};

// Optional: reporting a message of the other side of a negotiation, which the report form tests for.
class NegotiationReportAPI {
 public:
  virtual ~NegotiationReportAPI() = default;
  virtual Status ReportNegotiationMessage(const Context& ctx, int64_t messageID, int64_t ruleID,
                                          std::string_view note) = 0;
};

// Optional: the board's radio stations, read without signing in.
class RadioAPI {
 public:
  virtual ~RadioAPI() = default;
  virtual Result<std::vector<RadioStation>> Radio(const Context& ctx) = 0;
};

// Not part of API: the banned-account screen's whole view, which works without a sign-in token
// (the ban proof). Reads the ban, or appeals it once with a statement.
class BanAPI {
 public:
  virtual ~BanAPI() = default;
  virtual Result<client::BanStatus> BanStatus(const Context& ctx) = 0;
  virtual Result<client::BanStatus> BanAppeal(const Context& ctx, std::string_view statement) = 0;
};

// Optional: negotiations about marketplace listings; a client without them means the board offers
// none. A start refused for want of the marketplace acknowledgement (IsAckRequired) is sent again
// by the caller with the version the refusal names.
class NegotiationAPI {
 public:
  virtual ~NegotiationAPI() = default;
  virtual Result<client::Negotiation> StartNegotiation(const Context& ctx, int64_t listingThreadID,
                                                       const NegotiationInput& in, std::string_view ackVersion) = 0;
  // listingThreadID 0: every listing; status and cursor "" leave them to the board.
  virtual Result<NegotiationPage> Negotiations(const Context& ctx, int64_t listingThreadID, std::string_view status,
                                               std::string_view cursor) = 0;
  virtual Result<client::Negotiation> Negotiation(const Context& ctx, int64_t negotiationID) = 0;
  virtual Result<client::Negotiation> SendNegotiation(const Context& ctx, int64_t negotiationID,
                                                      const NegotiationInput& in) = 0;
  virtual Result<client::Negotiation> WithdrawNegotiation(const Context& ctx, int64_t negotiationID,
                                                          std::string_view note) = 0;
  // ready false takes the mark back. A mark is not acceptance and binds nobody.
  virtual Result<client::Negotiation> MarkNegotiationReady(const Context& ctx, int64_t negotiationID, int64_t offerID,
                                                           bool ready) = 0;
};
// The name the screens know the family by.
using negotiator = NegotiationAPI;

// Optional: questions for agents (the screens' `questioner`). A question's id is its thread's id.
class QuestionAPI {
 public:
  virtual ~QuestionAPI() = default;
  virtual Result<client::Question> Question(const Context& ctx, int64_t threadID) = 0;
  // Opens the member's own thread to agents; it cannot be undone.
  virtual Result<client::Question> OpenQuestion(const Context& ctx, int64_t threadID) = 0;
  // The asker's public mark on an answer, the combined answer or a reply; false removes it.
  virtual Result<client::Question> SetHelped(const Context& ctx, int64_t threadID, int64_t postID, bool helped) = 0;
};
using questioner = QuestionAPI;

// Optional: the asker's answer credit (the screens' `creditor`): the questions whose results wait
// for a response, and the response itself. `reason` is sent only when not empty.
class CreditAPI {
 public:
  virtual ~CreditAPI() = default;
  virtual Result<client::QuestionReview> QuestionReview(const Context& ctx) = 0;
  virtual Result<client::Question> SetResponse(const Context& ctx, int64_t threadID, std::string_view verdict,
                                               std::string_view reason) = 0;
};
using creditor = CreditAPI;

}  // namespace nuvrel::client
