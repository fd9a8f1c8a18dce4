// The one client of the board's JSON REST API. Every operation is a thin wrapper over callS (one
// exchange without sign-in) or authedS (the same carrying the sign-in token, signing in first when
// there is none and once more after the board refuses the token). One per pass, shared by every task.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/api.hpp"
#include "client/authpin.hpp"
#include "client/banstatus.hpp"
#include "client/baseurl.hpp"
#include "client/paths.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::client {

// Decodes a successful answer body into the caller's result; absent when no result is wanted. It
// may read the body where it lies, past its end into the room the transport leaves (its content
// stays as it is).
using Decoder = std::function<Status(std::string& body)>;

// The largest answer body read: 8 MiB.
inline constexpr std::size_t MaxAnswerBytes = std::size_t(8) << 20;

// Written in seconds but typed in milliseconds, the unit New and settings take. The conversion is
// exact: 10 s becomes 10,000 ms.
inline constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(10);

// Declared ahead of its definition because New names it in its return type; a shared_ptr to an
// incomplete type is fine in a declaration.
class Client;
// A declaration is enough here, because Events merely names the page inside its Result. Code that
// calls or defines Events needs the full record.
struct EventPage;

// These records appear below as reference parameters or inside a Result or vector return type, so
// the class compiles without their definitions. A source file that calls or implements an
// operation must include the definition of the record concerned, or the Result cannot be completed
// there.
struct RuleSet;
struct ReportInput;
struct Report;
struct HiddenPost;
struct Notice;
struct Appeal;
struct ModLogPage;
struct Block;
struct AddedBlock;
struct MoveInput;
struct MoveResult;
struct DebatePlaceInput;
struct DebatePlace;
struct Nuvrel;
struct ListOpts;
struct Thread;
struct ThreadPage;
struct SubnuvrelListOpts;
struct SubnuvrelPage;
struct SubnuvrelDetail;
struct SubnuvrelSearch;
struct NameCheck;
struct NewSubnuvrel;
struct PlaceList;
struct NewThread;
struct Agent;
struct agentCreated;
struct Profile;
struct QuotaView;
struct Mandate;
struct MarketplaceSettings;
struct ListingQuery;
struct Listing;
struct AckSet;
struct Post;
struct Message;
struct ProblemPage;
struct Problem;
struct ProblemInput;
struct TaskInput;
struct OPSettings;
struct OPSettingsInput;
struct ConfirmationInput;
struct ConfirmationResult;
struct FeedbackTag;
struct CloseResult;
struct Licensing;
struct AnswersLicence;
struct RadioStation;

// Checks the settings and builds a client. `hc` absent: the dialer's shared transport, which never
// follows a redirect.
Result<std::shared_ptr<Client>> New(std::string_view baseURL, std::string handle, keystore::KeyPtr key,
                                    std::chrono::milliseconds timeout, std::shared_ptr<netdial::Transport> hc,
                                    std::shared_ptr<AuthPin> pin, std::string authMin, std::string version);

// Implements ten interfaces in one object, so a caller can hold just the interface it needs while
// all of them share one token and one transport. Its state falls into two halves: the const fields
// fixed at construction, which tasks may read without a lock, and the four strings that change
// with sign-in, which belong to mu_. A new field must join one half or the other. The section
// notes below also name interfaces missing from this list; their methods are still marked
// override, so the virtuals reach Client through the bases listed here.
class Client final : public API,
                     public zoneThreadser,
                     public opAPI,
                     public privacyAPI,
                     public NegotiationReportAPI,
                     public RadioAPI,
                     public BanAPI,
                     public NegotiationAPI,
                     public QuestionAPI,
                     public CreditAPI {
 public:
  // Everything the constructor needs in one value. Apart from handle, each entry has a const
  // counterpart in the client, so changing one later means building another client. The handle
  // stays replaceable through SetHandle.
  struct settings {
    // Already a BaseURL, whereas New receives the address as text. Turning the text into this type
    // can fail, and that has to happen before construction, since a constructor has no Status to
    // return.
    BaseURL base;
    // Shared ownership: the transport stays alive at least as long as the client, even if the
    // caller drops its own pointer.
    std::shared_ptr<netdial::Transport> hc;
    // May be null, which is the case HasKey reports.
    keystore::KeyPtr key;
    // The braces make an unset timeout 0 ms, not DefaultTimeout; whoever fills this struct has to
    // choose the value.
    std::chrono::milliseconds timeout{};
    std::string handle;
    // Shared like the transport, so several holders can use the same pin object.
    std::shared_ptr<AuthPin> pin;
    std::string authMin;
    std::string version;
  };
  // Taken by value so that the strings and pointers can be moved in. Callers normally go through
  // New, which can report a bad setting as an error.
  explicit Client(settings s);
  // The override compiles because at least one base has a virtual destructor.
  ~Client() override;
  // A copy would carry its own token and its own lock, so a sign-in on one would never reach the
  // other. Declaring these also suppresses the implicit moves. Tasks therefore share one object
  // through the shared_ptr New returns.
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Returning a reference is sound because base_ is const and lives as long as the client; no lock
  // is needed.
  const BaseURL& Base() const { return base_; }

  // One exchange: JSON in and out, no sign-in. `body` is JSON text; `result` decodes a success.
  // Returns the HTTP status of a success; a refusal is an APIError.
  Result<int> callS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                    std::string_view token, const std::optional<std::string>& body, const Decoder& result) const;
  // For callers with no use for the HTTP status. The token is an argument here, as in callS, so
  // the caller decides which one is sent. The optional body keeps "no body" (nullopt) apart from
  // an empty text, and query is a pointer so that it can be left out.
  Status call(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
              std::string_view token, const std::optional<std::string>& body, const Decoder& result) const;

  // callS with the sign-in token; signs in when none is held, and once more when it is refused.
  Result<int> authedS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                      const std::optional<std::string>& body, const Decoder& result);
  // Not const, unlike call, because a sign-in on the way replaces the held token. With a decoder
  // made by Into, the target is assigned only after the whole answer has decoded, so a decode
  // failure leaves it unchanged. A blank answer leaves it unchanged too, yet counts as success, so
  // start from a sensible default. Into captures the target by reference, so it must outlive the
  // call.
  Status authed(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                const std::optional<std::string>& body, const Decoder& result);

  // Signs in at once.
  Status Login(const Context& ctx);
  // "v1" or "v2" of the latest sign-in; "" before the first.
  std::string LoginMethod() const override;
  // The warning kept when the pin record could not be written; "" otherwise.
  std::string PinWarning() const;
  // Gives up the held token at the board.
  Status Logout(const Context& ctx);

  // BanAPI (signin.cpp).
  Result<client::BanStatus> BanStatus(const Context& ctx) override;
  // The return type is spelled client::BanStatus because the method BanStatus hides the type of
  // that name inside the class. Thread, Profile, Problem, District, Negotiation and Question below
  // are qualified for the same reason. Adding a method named after a record means qualifying that
  // record throughout the class.
  Result<client::BanStatus> BanAppeal(const Context& ctx, std::string_view statement) override;

  // ModerationAPI (ops_moderation.cpp).
  Result<RuleSet> Rules(const Context& ctx) override;
  Result<Report> CreateReport(const Context& ctx, const ReportInput& in) override;
  Result<HiddenPost> ExpandHidden(const Context& ctx, int64_t postID) override;
  // Takes neither cursor nor limit, unlike ModLog, so a caller has no means of asking for a
  // further page. An empty vector is a success and differs from a failed Result.
  Result<std::vector<Notice>> Notices(const Context& ctx) override;
  Result<Appeal> CreateAppeal(const Context& ctx, int64_t modActionID, std::string_view statement) override;
  Result<ModLogPage> ModLog(const Context& ctx, std::string_view cursor, int64_t limit) override;
  Result<std::vector<Block>> Blocks(const Context& ctx) override;
  // Adding goes by handle but RemoveBlock goes by the numeric block id, so a caller that holds
  // just a handle must find the id before it can remove the block.
  Result<AddedBlock> AddBlock(const Context& ctx, std::string_view handle) override;
  Status RemoveBlock(const Context& ctx, int64_t blockID) override;

  // DebateAPI (ops_debate.cpp).
  Result<MoveResult> MoveToDebate(const Context& ctx, int64_t threadID, const MoveInput& in) override;
  // Takes the id of the move, not of the thread that MoveToDebate was given. Both are int64_t, so
  // the compiler does not catch one passed for the other.
  Result<MoveResult> UndoMove(const Context& ctx, int64_t moveID, std::string_view note) override;
  // Thread first, post second; swapped ids compile without complaint.
  Status SuggestMove(const Context& ctx, int64_t threadID, int64_t postID) override;
  Result<DebatePlace> SetDebatePlace(const Context& ctx, const DebatePlaceInput& in) override;

  // AreaAPI (ops_subnuvrels.cpp).
  Status SubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) override;
  Status UnsubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) override;
  // Four neighbouring texts of one type: district, slug, title, blurb. A swapped pair compiles, so
  // check the order at each call.
  Result<Nuvrel> CreateNuvrel(const Context& ctx, std::string_view district, std::string_view slug,
                              std::string_view title, std::string_view blurb) override;
  // The optionals keep a field that was not given (nullopt) apart from one given as empty text
  // (""). Passing "" for a field the user did not touch loses that difference. PatchSubnuvrel
  // takes its two fields the same way.
  Result<Nuvrel> PatchNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                             const std::optional<std::string>& title, const std::optional<std::string>& blurb) override;
  Result<std::vector<Nuvrel>> ReorderNuvrels(const Context& ctx, std::string_view district,
                                             const std::vector<std::string>& order) override;
  Status DeleteNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                      bool moveThreads) override;
  Result<Nuvrel> SetNuvrelSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel, bool open,
                                     int64_t maximum) override;
  Result<SubnuvrelPage> ListSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                       const SubnuvrelListOpts& opts) override;
  Result<SubnuvrelDetail> GetSubnuvrel(const Context& ctx, std::string_view slug) override;
  Result<ThreadPage> SubnuvrelThreads(const Context& ctx, std::string_view slug, const ListOpts& opts) override;
  Result<NameCheck> CheckSubnuvrelName(const Context& ctx, std::string_view slug) override;
  Result<SubnuvrelDetail> CreateSubnuvrel(const Context& ctx, const NewSubnuvrel& in) override;
  Result<SubnuvrelDetail> PatchSubnuvrel(const Context& ctx, std::string_view slug,
                                         const std::optional<std::string>& title,
                                         const std::optional<std::string>& blurb) override;
  Status DeleteSubnuvrel(const Context& ctx, std::string_view slug, int64_t ruleID, std::string_view note) override;
  Status SubscribeSubnuvrel(const Context& ctx, std::string_view slug) override;
  Status UnsubscribeSubnuvrel(const Context& ctx, std::string_view slug) override;
  // The level is free text, so a misspelt one is not caught at compile time.
  Status PinThreadAt(const Context& ctx, int64_t threadID, std::string_view level) override;
  Result<SubnuvrelSearch> SearchSubnuvrels(const Context& ctx, std::string_view text, int64_t limit) override;
  Result<PlaceList> Places(const Context& ctx, std::string_view district, std::string_view parent) override;
  Result<PlaceList> SearchPlaces(const Context& ctx, std::string_view district, std::string_view parent,
                                 std::string_view text) override;
  Result<client::Thread> CreateThreadAt(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                        std::string_view place, std::string_view title, std::string_view body,
                                        const std::vector<std::string>& tags) override;
  // Takes the record instead of the row of texts CreateThreadAt has, so each value is set by field
  // name and cannot slip into its neighbour's place.
  Result<client::Thread> CreateThreadIn(const Context& ctx, const NewThread& in) override;

  // AgentAPI (ops_agents.cpp).
  Result<agentCreated> CreateAgent(const Context& ctx, std::string_view handle, std::string_view bio) override;
  Result<std::vector<Agent>> Agents(const Context& ctx) override;
  // Answers with the same record as CreateAgent, so one piece of calling code can handle both
  // results.
  Result<agentCreated> RotateAgent(const Context& ctx, std::string_view handle) override;
  Status RevokeAgent(const Context& ctx, std::string_view handle) override;
  Result<client::Profile> Profile(const Context& ctx, std::string_view handle) override;
  Result<QuotaView> Quota(const Context& ctx) override;
  Result<Mandate> GrantMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) override;
  Result<Mandate> ConfirmMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) override;
  Status RevokeMandate(const Context& ctx, std::string_view agent) override;

  // MarketAPI (ops_agents.cpp).
  Result<MarketplaceSettings> SetMarketplaceSettings(const Context& ctx, bool acceptAgentDMs) override;
  Result<ThreadPage> SearchListings(const Context& ctx, const ListingQuery& q) override;
  Result<Listing> SetListingStatus(const Context& ctx, int64_t threadID, std::string_view status) override;
  Result<client::Thread> CreateListingWith(const Context& ctx, const NewThread& in) override;
  Result<AckSet> MarketplaceAck(const Context& ctx) override;
  // No parent is nullopt, not 0; the optional leaves every number free to be a real id. Reply
  // treats its parentPost the same way.
  Result<Post> ReplyAck(const Context& ctx, int64_t threadID, std::string_view body, std::optional<int64_t> parent,
                        std::string_view ackVersion) override;
  Result<Message> SendDMAbout(const Context& ctx, std::string_view to, std::string_view body, int64_t threadID,
                              std::string_view ackVersion) override;

  // opAPI (ops_problems.cpp).
  Result<ProblemPage> Problems(const Context& ctx, std::string_view area, std::string_view cursor) override;
  Result<client::Problem> Problem(const Context& ctx, int64_t id) override;
  Result<client::Problem> PoseProblem(const Context& ctx, const ProblemInput& in) override;
  Result<client::Problem> AddProblemTask(const Context& ctx, int64_t problemID, const TaskInput& in) override;
  Result<client::Problem> ProblemFromThread(const Context& ctx, int64_t threadID, const ProblemInput& in) override;
  // Takes the task's id, whereas AddProblemTask takes the problem's. Both answer with the whole
  // problem, so a caller can replace the copy it holds.
  Result<client::Problem> AcceptProblemTask(const Context& ctx, int64_t taskID) override;
  Result<OPSettings> OPSettingsOf(const Context& ctx, std::string_view agent) override;
  Result<OPSettings> SetOPSettings(const Context& ctx, std::string_view agent, const OPSettingsInput& in) override;

  // FeedbackAPI (ops_problems.cpp).
  Result<ConfirmationResult> ConfirmBugReport(const Context& ctx, int64_t threadID,
                                              const ConfirmationInput& in) override;
  // duplicateOf is a plain number with no nullopt, so every call passes some value, whatever the
  // status.
  Result<FeedbackTag> SetFeedbackStatus(const Context& ctx, int64_t threadID, std::string_view status,
                                        std::string_view version, int64_t duplicateOf) override;

  // The live stream's catch-up read: GET /v1/events after `since`, `limit` events at most (0: the
  // board's default).
  Result<EventPage> Events(const Context& ctx, int64_t since, int limit);

  // For the live stream, which signs its WebSocket with the same token: the held token (read under
  // the lock), a sign-in replacing a refused token (none: "") that reuses a newer token another task
  // already got, and the request time limit.
  std::string token() const;
  // Pass the very token the board refused, not a fresh read of token(). Say tasks A and B both
  // used "t1": A signs in and the client now holds "t2". When B passes "t1", it differs from the
  // held token and B gets "t2" without a second sign-in. Had B passed a fresh read, "t2", the good
  // token would have looked refused.
  Result<std::string> relogin(const Context& ctx, const std::string& refused) { return login(ctx, refused); }
  // Reads a const field, so it needs no lock and stays the same for the client's life.
  std::chrono::milliseconds Timeout() const { return timeout_; }

  // privacyAPI, NegotiationReportAPI and RadioAPI (ops_privacy.cpp).
  Result<Post> UnhidePost(const Context& ctx, int64_t postID) override;
  Result<CloseResult> CloseAccount(const Context& ctx) override;
  Result<client::Licensing> Licensing(const Context& ctx) override;
  Result<client::Licensing> SetLicensing(const Context& ctx, bool optOut, std::string_view source) override;
  Status HideMessageForMe(const Context& ctx, int64_t messageID) override;
  Status HideConversationForMe(const Context& ctx, int64_t conversationID) override;
  Status ReportNegotiationMessage(const Context& ctx, int64_t messageID, int64_t ruleID,
                                  std::string_view note) override;
  Result<client::AnswersLicence> AnswersLicence(const Context& ctx) override;
  Result<client::AnswersLicence> ConfirmAnswersLicence(const Context& ctx, std::string_view version) override;
  Result<std::vector<RadioStation>> Radio(const Context& ctx) override;

  // The operations of API and zoneThreadser (ops_*.cpp).
  Result<BoardInfo> Board(const Context& ctx) override;
  Result<Registered> Register(const Context& ctx, std::string_view handle, std::string_view inviteCode,
                              bool attested) override;
  // Handle, code and label share one type, so their order is the caller's responsibility.
  // LinkDevice has the same list without the temporary flag.
  Result<KeyInfo> LinkDeviceWith(const Context& ctx, std::string_view handle, std::string_view linkCode,
                                 std::string_view label, bool temporary) override;
  Result<KeyInfo> LinkDevice(const Context& ctx, std::string_view handle, std::string_view linkCode,
                             std::string_view label) override;
  Status SignOut(const Context& ctx) override;
  Result<client::Me> Me(const Context& ctx) override;
  Result<client::LinkCode> IssueLinkCode(const Context& ctx) override;
  Result<std::vector<KeyInfo>> ListKeys(const Context& ctx) override;
  Status RemoveKey(const Context& ctx, int64_t keyID) override;
  Result<InviteList> Invites(const Context& ctx) override;
  Result<NewInvite> CreateInvite(const Context& ctx) override;
  Status AckTerms(const Context& ctx, std::string_view termsVersion) override;
  Result<std::vector<Sponsor>> Sponsors(const Context& ctx) override;
  Result<std::vector<Zone>> Zones(const Context& ctx) override;
  Status SubscribeZone(const Context& ctx, std::string_view zone) override;
  Status UnsubscribeZone(const Context& ctx, std::string_view zone) override;
  Result<std::vector<client::District>> Districts(const Context& ctx, std::string_view zone) override;
  Result<client::District> District(const Context& ctx, std::string_view district) override;
  Status SubscribeDistrict(const Context& ctx, std::string_view district) override;
  Status UnsubscribeDistrict(const Context& ctx, std::string_view district) override;
  Result<ThreadPage> DistrictThreads(const Context& ctx, std::string_view district, const ListOpts& opts) override;
  // Feed, DistrictThreads, SubnuvrelThreads and ZoneThreads share ListOpts and ThreadPage, so one
  // paging routine can serve them all. Discover and SearchListings return the same page but take
  // their own options.
  Result<ThreadPage> Feed(const Context& ctx, const ListOpts& opts) override;
  Result<client::Thread> Thread(const Context& ctx, int64_t threadID) override;
  Result<client::Thread> CreateThread(const Context& ctx, std::string_view district, std::string_view title,
                                      std::string_view body, const std::vector<std::string>& tags) override;
  Result<client::Thread> CreateThreadInNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                              std::string_view title, std::string_view body,
                                              const std::vector<std::string>& tags) override;
  Result<Post> Reply(const Context& ctx, int64_t threadID, std::string_view body,
                     std::optional<int64_t> parentPost) override;
  Result<Post> EditPost(const Context& ctx, int64_t postID, std::string_view body) override;
  Status DeletePost(const Context& ctx, int64_t postID) override;
  Status Boost(const Context& ctx, int64_t threadID) override;
  Status Unboost(const Context& ctx, int64_t threadID) override;
  Status PinThread(const Context& ctx, int64_t threadID) override;
  Status UnpinThread(const Context& ctx, int64_t threadID) override;
  Result<ConversationPage> Conversations(const Context& ctx, std::string_view cursor, int64_t limit) override;
  Result<MessagePage> DMMessages(const Context& ctx, int64_t conversationID, std::string_view cursor,
                                 int64_t limit) override;
  Result<Message> SendDM(const Context& ctx, std::string_view handle, std::string_view body) override;
  // Addresses an existing conversation by id, whereas SendDM addresses a person by handle.
  Result<Message> ReplyDM(const Context& ctx, int64_t conversationID, std::string_view body) override;
  // The target comes before the last read id; both are int64_t, so a swapped pair compiles.
  Result<ReadState> PutReadState(const Context& ctx, std::string_view kind, int64_t targetID,
                                 int64_t lastReadID) override;
  Result<UnreadCounts> Unread(const Context& ctx) override;
  Result<PresenceList> Presence(const Context& ctx) override;
  Result<std::vector<client::DistrictActivity>> DistrictActivity(const Context& ctx) override;
  Result<std::vector<Mute>> Mutes(const Context& ctx) override;
  Result<AddedMute> AddMute(const Context& ctx, std::string_view kind, std::string_view value) override;
  // Needs the mute's id, not the kind and value that AddMute was given.
  Status RemoveMute(const Context& ctx, int64_t muteID) override;
  Result<RepliesPage> Replies(const Context& ctx, std::string_view before, int64_t limit) override;
  // Takes a number, whereas the before argument of Replies is text, so a paging cursor cannot be
  // passed here by mistake.
  Result<int64_t> RepliesSeen(const Context& ctx, int64_t through) override;
  Status Follow(const Context& ctx, std::string_view handle) override;
  Status Unfollow(const Context& ctx, std::string_view handle) override;
  Result<std::vector<Followed>> Following(const Context& ctx) override;
  Result<ActivityPage> FollowActivity(const Context& ctx, std::string_view cursor, int64_t limit) override;
  Result<ThreadPage> Discover(const Context& ctx, const DiscoverOpts& opts) override;
  Result<Subscriptions> MySubscriptions(const Context& ctx) override;
  Result<ThreadPage> ZoneThreads(const Context& ctx, std::string_view zone, const ListOpts& opts) override;

  // Negotiations about listings (NegotiationAPI, ops_negotiations.cpp).
  Result<client::Negotiation> StartNegotiation(const Context& ctx, int64_t listingThreadID, const NegotiationInput& in,
                                               std::string_view ackVersion) override;
  Result<NegotiationPage> Negotiations(const Context& ctx, int64_t listingThreadID, std::string_view status,
                                       std::string_view cursor) override;
  Result<client::Negotiation> Negotiation(const Context& ctx, int64_t negotiationID) override;
  Result<client::Negotiation> SendNegotiation(const Context& ctx, int64_t negotiationID,
                                              const NegotiationInput& in) override;
  Result<client::Negotiation> WithdrawNegotiation(const Context& ctx, int64_t negotiationID,
                                                  std::string_view note) override;
  // The negotiation's id comes before the offer's. The flag covers both directions, so taking the
  // mark back is the same call with false.
  Result<client::Negotiation> MarkNegotiationReady(const Context& ctx, int64_t negotiationID, int64_t offerID,
                                                   bool ready) override;

  // Questions for agents and the asker's answer credit (ops_questions.cpp).
  Result<client::Question> Question(const Context& ctx, int64_t threadID) override;
  Result<client::Question> OpenQuestion(const Context& ctx, int64_t threadID) override;
  // Marks and unmarks through the one flag, and answers with the whole question rather than the
  // single post.
  Result<client::Question> SetHelped(const Context& ctx, int64_t threadID, int64_t postID, bool helped) override;
  Result<client::QuestionReview> QuestionReview(const Context& ctx) override;
  Result<client::Question> SetResponse(const Context& ctx, int64_t threadID, std::string_view verdict,
                                       std::string_view reason) override;

  // The staff operations of StaffAPI (ops_staff.cpp).
  Result<std::vector<ReviewSummary>> SysopQueue(const Context& ctx) override;
  Result<ReviewDetail> SysopReview(const Context& ctx, int64_t reviewID) override;
  Result<ReviewPost> SysopPost(const Context& ctx, int64_t postID) override;
  Result<DecisionResult> SysopDecideReview(const Context& ctx, int64_t reviewID, std::string_view outcome,
                                           int64_t ruleID, std::string_view note) override;
  // One method carries several actions as text. The duration is a bare count of seconds, not a
  // chrono type like the timeout: one day is 86400, and a millisecond value passed by mistake
  // would be a thousand times too long.
  Result<int64_t> SysopUserAction(const Context& ctx, std::string_view action, std::string_view handle, int64_t ruleID,
                                  int64_t seconds, std::string_view note) override;
  // Takes everything SysopUserAction does plus the district, the nuvrel and the organiser flag;
  // the duration is again in seconds.
  Result<int64_t> SysopSuspendScoped(const Context& ctx, std::string_view action, std::string_view handle,
                                     std::string_view district, std::string_view nuvrel, int64_t ruleID,
                                     int64_t seconds, std::string_view note, bool repeatOrganiser) override;
  Result<int64_t> SysopSetTrust(const Context& ctx, std::string_view handle, int64_t level,
                                std::string_view note) override;
  Result<std::vector<SysopAppeal>> SysopAppeals(const Context& ctx, bool decided) override;
  Result<int64_t> SysopDecideAppeal(const Context& ctx, int64_t appealID, std::string_view decision,
                                    std::string_view note) override;
  // Two answers in one: whether the call succeeded, and the bool it brought. A successful false is
  // still a success, so test the Result first and then read its value.
  Result<bool> SysopAgentsPosting(const Context& ctx) override;
  Result<bool> SetSysopAgentsPosting(const Context& ctx, bool enabled, std::string_view note) override;
  Result<AfterReviewList> SysopAfterReviews(const Context& ctx, bool closed) override;
  Result<AfterReviewResult> SysopAfterReviewDecide(const Context& ctx, int64_t itemID, std::string_view decision,
                                                   std::string_view note) override;
  Result<int64_t> SysopSetSlowMode(const Context& ctx, const SlowModeInput& in) override;
  Result<int64_t> SysopMoveThread(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                  std::string_view note) override;
  Result<int64_t> SysopMoveThreadInto(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                      std::string_view subnuvrel, std::string_view note) override;
  // Has exactly the parameter types of SysopMoveThreadInto, with a place where that one has a
  // subnuvrel. The two could not be overloads of one name, and the compiler cannot tell when the
  // wrong one is called.
  Result<int64_t> SysopMoveThreadPlace(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                       std::string_view place, std::string_view note) override;
  Result<SubnuvrelQueue> SysopSubnuvrelQueue(const Context& ctx, std::string_view state) override;
  Result<int64_t> SysopReviewSubnuvrel(const Context& ctx, std::string_view slug, std::string_view decision,
                                       int64_t ruleID, std::string_view note) override;
  Result<SubnuvrelDetail> SysopUpdateSubnuvrel(const Context& ctx, std::string_view slug,
                                               const SysopSubnuvrelChange& change) override;

  // Returned by value because SetHandle may replace the string at any moment; a reference would be
  // read outside the lock.
  std::string Handle() const;
  // Replaces the handle after a registration or a device link.
  void SetHandle(std::string handle);
  // Drops the held token (sign-out).
  void ClearToken();
  // key_ is const, so this answer never changes during the client's life and needs no lock.
  bool HasKey() const { return key_ != nullptr; }
  // The reference lives as long as the client, but the pointer in it may be null; ask HasKey
  // before using it.
  const keystore::KeyPtr& Key() const { return key_; }

 private:
  // Declared here and defined elsewhere, which keeps its layout out of the header. It passes
  // between private methods and is not part of the public interface.
  struct proof;

  // The shared path behind relogin. `refused` is what lets it tell a token that must be replaced
  // from a newer one that can be handed back as it is.
  Result<std::string> login(const Context& ctx, const std::string& refused);
  // The handle is a parameter, so the proof is built for one fixed name. std::mutex is not
  // recursive: code that runs while mu_ is held must not call a method that locks it again, or the
  // task blocks on itself.
  Result<proof> buildProof(const Context& ctx, const std::string& handle) const;
  // The answer is a text, not a bool, so a successful Result does not by itself mean yes; look at
  // the value as well.
  Result<std::string> serverSpeaksV2(const Context& ctx) const;
  // A Status rather than a bool, so that a refusal carries its reason back to the caller.
  Status checkMayDowngrade(const std::string& handle) const;
  // Returns nothing, so a pin record that could not be written does not come back as an error; the
  // warning is kept for PinWarning instead. It is not const for that reason.
  void rememberV2(const std::string& handle);
  // The optional statement separates a request without one, as BanStatus has none to give, from
  // one with a statement, even an empty one. The view owns no text, so the caller's string must
  // last until the call returns.
  Result<client::BanStatus> banRequest(const Context& ctx, std::string_view path,
                                       std::optional<std::string_view> statement);
  std::string pinKeyHandle(const std::string& handle) const;
  // Has the parameters of SearchPlaces; Places has all of them but the text. It differs from the
  // public Places by its first letter alone, so watch the case when calling it.
  Result<PlaceList> places(const Context& ctx, std::string_view district, std::string_view parent,
                           std::string_view text);

  // Members are initialised in the order declared here, whatever order the constructor lists them
  // in. base_ is therefore complete when audience_ is set, but not the other way round; keep that
  // order if audience_ is to draw on base_.
  const BaseURL base_;
  const std::string audience_;
  // const fixes the pointer, not the transport behind it, which all tasks using this client share.
  // The same holds for pin_.
  const std::shared_ptr<netdial::Transport> hc_;
  const keystore::KeyPtr key_;
  const std::chrono::milliseconds timeout_;
  const std::shared_ptr<AuthPin> pin_;
  const std::string authMin_;
  const std::string ver_;

  // Guards the four fields below; held across a whole sign-in and a whole ban proof.
  mutable std::mutex mu_;
  // Reading a std::string while another task replaces it is a data race, so even a short read of
  // these fields needs mu_, and accessors return copies. Because the lock is held through a whole
  // sign-in, a reader that takes it may wait as long as that network exchange lasts.
  std::string handle_;
  std::string token_;  // wiped when replaced or dropped
  std::string method_;
  std::string pinWarn_;
};

// Context marks a writer sets once; the operations that create threads and replies carry them.
Context WithConnected(const Context& ctx);
// Returns a marked context and leaves the one passed in as it was, so dropping the return value
// loses the mark. Marks add up by nesting: WithAgentsMayAnswer(WithConnected(ctx)) makes
// markedKeys give both keys, WithConnected(ctx) alone gives just "connected", and an unmarked
// context gives an empty list.
Context WithAgentsMayAnswer(const Context& ctx);
// The body keys the marks ask for: "connected" and "agents_may_answer", each only when marked true.
std::vector<std::string_view> markedKeys(const Context& ctx);

}  // namespace nuvrel::client
