// fuzz-deps: nuvrel_client
// fuzz-max-len: 65536
// Any bytes decode to a record or to a decoding error, never a crash; a record that decoded is
// written by the writer, read back as the same record, and written again as the same bytes. The
// first byte picks the family of records, the second the answer within it: a record, or a list or
// a member as the operations read them (a list answered bare or under its key, a member under its
// key), which read back the same from their own writing under that key. The last family has the
// bytes written as texts of a record: whatever they hold, the writer's output reads back.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "check.hpp"
#include "client/json.hpp"
#include "client/records.hpp"

namespace {

using namespace nuvrel::client;

template <class T>
void sameAgain(const T& first, const std::string& once, const nuvrel::Result<T>& second) {
  check(second.has_value(), "the writer's output does not read back");
  if constexpr (std::equality_comparable<T>) check(*second == first, "a record read back as another");
  check(json::Encode(*second) == once, "a record written again as other bytes");
}

template <class T>
void record(std::string_view text) {
  auto first = json::Decode<T>(text);
  if (!first) {
    check(nuvrel::errors::as<json::DecodeError>(first.error()) != nullptr && !first.error().text().empty(),
          "a decoding failure without its path and reason");
    return;
  }
  const std::string once = json::Encode(*first);
  sameAgain(*first, once, json::Decode<T>(once));
}

// The list or member under `key`, as written inside an object, reads back as the same.
template <class T, bool List>
void keyed(std::string_view text, std::string_view key) {
  auto first = List ? json::DecodeList<T>(text, key) : json::DecodeMember<std::vector<T>>(text, key);
  if (!first) return;
  const std::string once = json::Encode(*first);
  const std::string wrapped = "{\"" + std::string(key) + "\":" + once + "}";
  sameAgain(*first, once, List ? json::DecodeList<T>(wrapped, key) : json::DecodeMember<std::vector<T>>(wrapped, key));
}

template <class T>
void list(std::string_view text, std::string_view key) {
  keyed<T, true>(text, key);
}
template <class T>
void member(std::string_view text, std::string_view key) {
  keyed<T, false>(text, key);
}

using Answer = void (*)(std::string_view);

constexpr Answer threads[] = {
    record<Thread>,
    record<ThreadPage>,
    record<std::vector<Post>>,
    record<Post>,
    record<ThreadSummary>,
    record<OnBehalf>,
    record<NuvrelRef>,
    record<SubnuvrelRef>,
    record<PlaceCrumb>,
    record<PlaceRef>,
    record<Price>,
    record<Listing>,
    record<FeedbackTag>,
    record<ConfirmationSummary>,
    record<QuestionBrief>,
    record<PrivateCounts>,
    record<ProblemRef>,
    record<MovePointer>,
    record<ThreadDebate>,
    record<SlowMode>,
};
constexpr Answer board[] = {
    record<BoardInfo>,
    record<Me>,
    [](std::string_view t) { list<KeyInfo>(t, "keys"); },
    [](std::string_view t) { member<Sponsor>(t, "sponsors"); },
    record<InviteList>,
    record<SponsorRef>,
    record<BoardAgents>,
    record<BoardAuth>,
    record<BoardClient>,
    record<BoardTerms>,
    record<BoardSponsors>,
    record<BoardAgentAnswers>,
    record<BoardOpenProblems>,
    record<Registered>,
    record<LinkCode>,
    record<InviteInfo>,
    record<NewInvite>,
    record<MarketplaceSettings>,
    record<MandateState>,
    record<EligibilityReason>,
    record<SubnuvrelEligibility>,
    record<Counter>,
    record<SponsorCard>,
};
constexpr Answer agents[] = {
    [](std::string_view t) { list<Agent>(t, "agents"); },
    record<QuotaView>,
    record<Agent>,
    record<agentCreated>,
    record<Standing>,
    record<AgentsStanding>,
    record<Profile>,
    record<Mandate>,
    record<AckText>,
    record<AckSet>,
    record<ListingInput>,
};
constexpr Answer areas[] = {
    [](std::string_view t) { member<Zone>(t, "zones"); },
    [](std::string_view t) { member<District>(t, "districts"); },
    record<Zone>,
    record<Nuvrel>,
    record<District>,
};
constexpr Answer debate[] = {record<MoveResult>, record<DebatePlace>};
constexpr Answer messages[] = {
    record<ConversationPage>,
    record<MessagePage>,
    record<Message>,
    record<ReadState>,
    record<UnreadCounts>,
    record<PresenceList>,
    [](std::string_view t) { list<DistrictActivity>(t, "districts"); },
    [](std::string_view t) { list<Mute>(t, "mutes"); },
    record<DMPeer>,
    record<DMLast>,
    record<Conversation>,
    record<PresenceUser>,
};
constexpr Answer moderation[] = {
    record<RuleSet>,
    record<Report>,
    record<HiddenPost>,
    [](std::string_view t) { list<Notice>(t, "notices"); },
    record<Appeal>,
    record<ModLogPage>,
    [](std::string_view t) { list<Block>(t, "blocks"); },
    record<Rule>,
    record<ModLogEntry>,
};
constexpr Answer negotiations[] = {
    record<NegotiationPage>, record<Negotiation>, record<NegListing>, record<NegParty>,
    record<NegTerms>,        record<NegLimits>,   record<NegMessage>, record<NegotiationInput>,
};
constexpr Answer privacy[] = {
    record<CloseResult>,
    record<Licensing>,
    record<AnswersLicence>,
    [](std::string_view t) { list<RadioStation>(t, "stations"); },
};
constexpr Answer problems[] = {
    record<ProblemPage>,       record<Problem>,        record<ProblemTask>,
    record<ProblemResult>,     record<OPSettings>,     record<ConfirmationResult>,
    record<Confirmation>,      record<EvidenceSource>, record<Evidence>,
    record<VerdictView>,       record<ProblemOrigin>,  record<ProblemYou>,
    record<ProblemInput>,      record<TaskInput>,      record<OPSettingsInput>,
    record<ConfirmationInput>,
};
constexpr Answer questions[] = {
    record<Question>,
    record<QuestionReview>,
    record<Seller>,
    record<QuestionAnswer>,
    record<QuestionVote>,
    record<Citation>,
    record<QuestionProposal>,
    record<WorkroomPost>,
    record<QuestionYou>,
    record<RestatementAmendment>,
    record<Restatement>,
    record<Contributor>,
    record<Pool>,
    record<Split>,
    record<Division>,
    record<ReviewItem>,
    record<Band>,
};
constexpr Answer social[] = {
    record<RepliesPage>,       [](std::string_view t) { member<Followed>(t, "following"); },
    record<ActivityPage>,      record<Subscriptions>,
    record<ActivityThreadRef>, record<ReplyItem>,
    record<ActivityActor>,     record<ActivityItem>,
    record<SubscribedZone>,    record<SubscribedDistrict>,
    record<SubscribedNuvrel>,  record<SubscribedSubnuvrel>,
};
constexpr Answer staff[] = {
    [](std::string_view t) { list<ReviewSummary>(t, "reviews"); },
    record<ReviewDetail>,
    record<ReviewPost>,
    record<DecisionResult>,
    [](std::string_view t) { list<SysopAppeal>(t, "appeals"); },
    record<AfterReviewList>,
    record<AfterReviewResult>,
    record<SubnuvrelQueue>,
    record<AfterReview>,
    record<SubnuvrelQueueItem>,
};
constexpr Answer subnuvrels[] = {
    record<SubnuvrelPage>,
    record<SubnuvrelDetail>,
    record<Subnuvrel>,
    record<SubnuvrelSearch>,
    record<NameCheck>,
    record<PlaceList>,
    [](std::string_view t) { list<Nuvrel>(t, "nuvrels"); },
    record<SimilarName>,
    record<PlaceNuvrelCount>,
    record<PlaceItem>,
};

// Texts of any bytes, invalid UTF-8 included, written and read back: the writer's output is valid
// JSON, and the texts come back with each bad byte replaced, so writing them again changes nothing.
void writeAnyText(std::string_view text) {
  Post p;
  p.Body = text;
  p.Author = text.substr(text.size() / 2);
  p.HiddenRule = std::string(text.substr(0, text.size() / 3));
  BoardInfo b;
  b.Limits[std::string(text)] = 1;
  b.Sorts = {std::string(text), ""};
  auto post = json::Decode<Post>(json::Encode(p));
  check(post.has_value() && json::Encode(*post) == json::Encode(p), "a post's texts not written as they read");
  auto board = json::Decode<BoardInfo>(json::Encode(b));
  check(board.has_value() && json::Encode(*board) == json::Encode(b), "the board's texts not written as they read");
}
constexpr Answer anyText[] = {writeAnyText};

constexpr std::span<const Answer> families[] = {
    threads, board,    agents,    areas,  debate, messages,   moderation, negotiations,
    privacy, problems, questions, social, staff,  subnuvrels, anyText,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto family = families[data[0] % std::size(families)];
  family[data[1] % family.size()](std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  return 0;
}
