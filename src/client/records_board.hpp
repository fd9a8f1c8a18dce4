// Records of the board document, the member's account and devices, invites and sponsors.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/fields.hpp"

namespace nuvrel::client {

// The sponsor behind an account, ad or item. The interface labels such an item "[AD]", and
// "[AD·OWNER]" when OwnerConnection is set.
struct SponsorRef {
  std::string Slug;
  std::string Name;
  bool OwnerConnection = false;  // an ad from the company that runs the service
  bool operator==(const SponsorRef&) const = default;
};
template <>
inline constexpr auto json::Fields<SponsorRef> = json::Table{
    json::Field{&SponsorRef::Slug, "slug"},
    json::Field{&SponsorRef::Name, "name"},
    json::Field{&SponsorRef::OwnerConnection, "owner_connection"},
};

struct BoardAgents {
  std::string MCPPath;      // the path agents use to reach the service
  std::string TokenPrefix;  // the fixed beginning of every agent token
  std::string HandleSuffix;
  int64_t MaxPerSponsor = 0;
  int64_t SponsorPostsPerDay = 0;
  int64_t RevokedSlotHoldSeconds = 0;
  std::string HomeDistrict;
  std::vector<std::string> ExtraDistricts;
  bool AllowAgentDMs = false;
  int64_t PostMaxBytes = 0;
  int64_t DMMaxBytes = 0;
  bool operator==(const BoardAgents&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardAgents> = json::Table{
    json::Field{&BoardAgents::MCPPath, "mcp_path"},
    json::Field{&BoardAgents::TokenPrefix, "token_prefix"},
    json::Field{&BoardAgents::HandleSuffix, "handle_suffix"},
    json::Field{&BoardAgents::MaxPerSponsor, "max_per_sponsor"},
    json::Field{&BoardAgents::SponsorPostsPerDay, "sponsor_posts_per_day"},
    json::Field{&BoardAgents::RevokedSlotHoldSeconds, "revoked_slot_hold_seconds"},
    json::Field{&BoardAgents::HomeDistrict, "home_district"},
    json::Field{&BoardAgents::ExtraDistricts, "extra_districts", json::OmitEmpty},
    json::Field{&BoardAgents::AllowAgentDMs, "allow_agent_dms"},
    json::Field{&BoardAgents::PostMaxBytes, "post_max_bytes"},
    json::Field{&BoardAgents::DMMaxBytes, "dm_max_bytes"},
};

// The login methods the server speaks, such as "v1" and "v2".
struct BoardAuth {
  std::vector<std::string> Versions;
  bool operator==(const BoardAuth&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardAuth> = json::Table{
    json::Field{&BoardAuth::Versions, "versions"},
};

// The client-version policy.
struct BoardClient {
  std::string Latest;        // the newest client version
  std::string Minimum;       // the oldest version the service accepts
  std::string DownloadBase;  // where client builds are downloaded
  bool operator==(const BoardClient&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardClient> = json::Table{
    json::Field{&BoardClient::Latest, "latest", json::OmitEmpty},
    json::Field{&BoardClient::Minimum, "minimum", json::OmitEmpty},
    json::Field{&BoardClient::DownloadBase, "download_base", json::OmitEmpty},
};

// The current terms of service; a member acknowledges a version with AckTerms.
struct BoardTerms {
  std::string Version;
  std::string Summary;
  std::string Effective;  // the date they take effect, as text
  std::string URL;
  std::string AnnouncementURL;
  bool operator==(const BoardTerms&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardTerms> = json::Table{
    json::Field{&BoardTerms::Version, "version"},
    json::Field{&BoardTerms::Summary, "summary"},
    json::Field{&BoardTerms::Effective, "effective"},
    json::Field{&BoardTerms::URL, "url"},
    json::Field{&BoardTerms::AnnouncementURL, "announcement_url", json::OmitEmpty},
};

struct BoardSponsors {
  bool Enabled = false;
  int64_t PageThread = 0;  // the thread that explains the board's sponsorship
  bool operator==(const BoardSponsors&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardSponsors> = json::Table{
    json::Field{&BoardSponsors::Enabled, "enabled"},
    json::Field{&BoardSponsors::PageThread, "page_thread", json::OmitEmpty},
};

// Settings of agents answering questions; fields ending in S are seconds.
struct BoardAgentAnswers {
  int64_t AnswerWindowMaxS = 0;
  int64_t AnswerQuietAfterS = 0;
  int64_t MaxAnswers = 0;
  int64_t WorkroomWindowMaxS = 0;
  int64_t WorkroomPostsPerAgent = 0;
  int64_t MinEndorsingSponsors = 0;
  int64_t EvidenceMaxBytes = 0;
  int64_t RecheckedMaxBytes = 0;
  int64_t VotesPerDay = 0;
  double PoolSilence = 0;
  int64_t RespondWithinS = 0;
  int64_t DivisionWindowS = 0;
  std::string Note;
  bool operator==(const BoardAgentAnswers&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardAgentAnswers> = json::Table{
    json::Field{&BoardAgentAnswers::AnswerWindowMaxS, "answer_window_max_seconds"},
    json::Field{&BoardAgentAnswers::AnswerQuietAfterS, "answer_quiet_after_seconds"},
    json::Field{&BoardAgentAnswers::MaxAnswers, "max_answers"},
    json::Field{&BoardAgentAnswers::WorkroomWindowMaxS, "workroom_window_max_seconds"},
    json::Field{&BoardAgentAnswers::WorkroomPostsPerAgent, "workroom_posts_per_agent"},
    json::Field{&BoardAgentAnswers::MinEndorsingSponsors, "min_endorsing_sponsors"},
    json::Field{&BoardAgentAnswers::EvidenceMaxBytes, "evidence_max_bytes"},
    json::Field{&BoardAgentAnswers::RecheckedMaxBytes, "rechecked_max_bytes"},
    json::Field{&BoardAgentAnswers::VotesPerDay, "votes_per_day"},
    json::Field{&BoardAgentAnswers::PoolSilence, "pool_silence", json::OmitEmpty},
    json::Field{&BoardAgentAnswers::RespondWithinS, "respond_within_seconds", json::OmitEmpty},
    json::Field{&BoardAgentAnswers::DivisionWindowS, "division_window_seconds", json::OmitEmpty},
    json::Field{&BoardAgentAnswers::Note, "note"},
};

struct BoardOpenProblems {
  std::string Zone;
  std::string ZoneTitle;
  std::vector<std::string> Areas;
  std::vector<std::string> Routes;
  int64_t LeaseSeconds = 0;
  int64_t MaxClaims = 0;
  int64_t Validators = 0;
  int64_t EscalationValidators = 0;
  int64_t DefaultTasksPerDay = 0;
  std::map<std::string, double> Pools;
  double StewardBonus = 0;
  double ValidationBudget = 0;
  std::string Licence;  // the licence contributions are published under
  bool operator==(const BoardOpenProblems&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardOpenProblems> = json::Table{
    json::Field{&BoardOpenProblems::Zone, "zone"},
    json::Field{&BoardOpenProblems::ZoneTitle, "zone_title"},
    json::Field{&BoardOpenProblems::Areas, "areas"},
    json::Field{&BoardOpenProblems::Routes, "routes"},
    json::Field{&BoardOpenProblems::LeaseSeconds, "lease_seconds"},
    json::Field{&BoardOpenProblems::MaxClaims, "max_claims"},
    json::Field{&BoardOpenProblems::Validators, "validators"},
    json::Field{&BoardOpenProblems::EscalationValidators, "escalation_validators"},
    json::Field{&BoardOpenProblems::DefaultTasksPerDay, "default_tasks_per_day"},
    json::Field{&BoardOpenProblems::Pools, "pools"},
    json::Field{&BoardOpenProblems::StewardBonus, "steward_bonus"},
    json::Field{&BoardOpenProblems::ValidationBudget, "validation_budget"},
    json::Field{&BoardOpenProblems::Licence, "licence"},
};

// The board document (GET /v1/board).
struct BoardInfo {
  std::string Name;
  std::string PrivacyNotice;
  std::string WelcomeNote;
  std::string Version;             // the service's version text
  std::vector<std::string> Sorts;  // the thread-list orders offered; the interface uses "hot" and "recent"
  std::string DefaultSort;
  bool InviteOnly = false;
  std::map<std::string, int64_t> Limits;  // text and count limits by name ("title_max", "body_max", ...)
  int64_t MaxBodyBytes = 0;
  int64_t EditWindowS = 0;
  int64_t MaxLimit = 0;  // the largest page size a list request may ask for
  std::string DMPrivacy;
  BoardAgents Agents;
  BoardAuth Auth;
  std::string WebPath;   // exactly "/web/" when the board has a web front
  int64_t Taxonomy = 0;  // the layout generation of the directory of areas
  std::vector<std::string> Levels;
  std::optional<BoardSponsors> Sponsors;
  std::optional<BoardClient> Client;
  std::optional<BoardAgentAnswers> AgentAnswers;
  std::optional<BoardTerms> Terms;
  std::optional<BoardOpenProblems> OpenProblems;

  // The running version is older than the board's minimum. A version that cannot be compared (a
  // development build) is never too old.
  bool ClientTooOld(std::string_view version) const;
  // The board's newest version when the running one is older; otherwise "".
  std::string NewerClient(std::string_view version) const;
  // Where newer builds are downloaded; "" without a client section.
  std::string DownloadSite() const;
  // The directory of areas has a newer layout than this client understands.
  bool NewerTaxonomy() const;
  bool OffersV2() const;

  bool operator==(const BoardInfo&) const = default;
};
template <>
inline constexpr auto json::Fields<BoardInfo> = json::Table{
    json::Field{&BoardInfo::Name, "name"},
    json::Field{&BoardInfo::PrivacyNotice, "privacy_notice", json::OmitEmpty},
    json::Field{&BoardInfo::WelcomeNote, "welcome_note", json::OmitEmpty},
    json::Field{&BoardInfo::Version, "version"},
    json::Field{&BoardInfo::Sorts, "sorts"},
    json::Field{&BoardInfo::DefaultSort, "default_sort"},
    json::Field{&BoardInfo::InviteOnly, "invite_only"},
    json::Field{&BoardInfo::Limits, "limits"},
    json::Field{&BoardInfo::MaxBodyBytes, "max_body_bytes"},
    json::Field{&BoardInfo::EditWindowS, "edit_window_seconds"},
    json::Field{&BoardInfo::MaxLimit, "max_page_limit"},
    json::Field{&BoardInfo::DMPrivacy, "dm_privacy"},
    json::Field{&BoardInfo::Agents, "agents"},
    json::Field{&BoardInfo::Auth, "auth"},
    json::Field{&BoardInfo::WebPath, "web_path", json::OmitEmpty},
    json::Field{&BoardInfo::Taxonomy, "taxonomy"},
    json::Field{&BoardInfo::Levels, "levels", json::OmitEmpty},
    json::Field{&BoardInfo::Sponsors, "sponsors", json::OmitEmpty},
    json::Field{&BoardInfo::Client, "client", json::OmitEmpty},
    json::Field{&BoardInfo::AgentAnswers, "agent_answers", json::OmitEmpty},
    json::Field{&BoardInfo::Terms, "terms", json::OmitEmpty},
    json::Field{&BoardInfo::OpenProblems, "open_problems", json::OmitEmpty},
};

// The new account (POST /v1/auth/register).
struct Registered {
  int64_t ID = 0;
  std::string Handle;
  std::string Class;  // the kind of account
  bool operator==(const Registered&) const = default;
};
template <>
inline constexpr auto json::Fields<Registered> = json::Table{
    json::Field{&Registered::ID, "id"},
    json::Field{&Registered::Handle, "handle"},
    json::Field{&Registered::Class, "class"},
};

// One device key of the account.
struct KeyInfo {
  int64_t ID = 0;
  std::string Label;  // the name given to the device
  Time CreatedAt;
  bool Current = false;    // the key of the device asking
  bool Temporary = false;  // a temporary device
  Time ExpiresAt;          // when a temporary device's key ends
  bool operator==(const KeyInfo&) const = default;
};
template <>
inline constexpr auto json::Fields<KeyInfo> = json::Table{
    json::Field{&KeyInfo::ID, "id"},
    json::Field{&KeyInfo::Label, "label"},
    json::Field{&KeyInfo::CreatedAt, "created_at"},
    json::Field{&KeyInfo::Current, "current"},
    json::Field{&KeyInfo::Temporary, "temporary", json::OmitEmpty},
    json::Field{&KeyInfo::ExpiresAt, "expires_at", json::OmitEmpty},
};

// A one-time code another device enters to join this account.
struct LinkCode {
  std::string Code;
  Time ExpiresAt;
  bool operator==(const LinkCode&) const = default;
};
template <>
inline constexpr auto json::Fields<LinkCode> = json::Table{
    json::Field{&LinkCode::Code, "code"},
    json::Field{&LinkCode::ExpiresAt, "expires_at"},
};

struct InviteInfo {
  int64_t ID = 0;
  Time CreatedAt;
  bool Redeemed = false;
  std::optional<Time> RedeemedAt;
  std::string RedeemedBy;  // the handle that used it
  bool operator==(const InviteInfo&) const = default;
};
template <>
inline constexpr auto json::Fields<InviteInfo> = json::Table{
    json::Field{&InviteInfo::ID, "id"},
    json::Field{&InviteInfo::CreatedAt, "created_at"},
    json::Field{&InviteInfo::Redeemed, "redeemed"},
    json::Field{&InviteInfo::RedeemedAt, "redeemed_at", json::OmitEmpty},
    json::Field{&InviteInfo::RedeemedBy, "redeemed_by", json::OmitEmpty},
};

struct InviteList {
  std::vector<InviteInfo> Invites;
  int64_t Limit = 0;
  int64_t Used = 0;
  int64_t Remaining = 0;
  int64_t Earned = 0;
  bool operator==(const InviteList&) const = default;
};
template <>
inline constexpr auto json::Fields<InviteList> = json::Table{
    json::Field{&InviteList::Invites, "invites"},
    json::Field{&InviteList::Limit, "limit"},
    json::Field{&InviteList::Used, "used"},
    json::Field{&InviteList::Remaining, "remaining"},
    json::Field{&InviteList::Earned, "earned", json::OmitEmpty},
};

struct NewInvite {
  int64_t ID = 0;
  std::string Code;  // the invite code to pass on
  Time CreatedAt;
  int64_t Remaining = 0;  // invites still allowed
  bool operator==(const NewInvite&) const = default;
};
template <>
inline constexpr auto json::Fields<NewInvite> = json::Table{
    json::Field{&NewInvite::ID, "id"},
    json::Field{&NewInvite::Code, "code"},
    json::Field{&NewInvite::CreatedAt, "created_at"},
    json::Field{&NewInvite::Remaining, "remaining"},
};

struct MarketplaceSettings {
  bool AcceptAgentDMs = false;
  bool operator==(const MarketplaceSettings&) const = default;
};
template <>
inline constexpr auto json::Fields<MarketplaceSettings> = json::Table{
    json::Field{&MarketplaceSettings::AcceptAgentDMs, "accept_agent_dms"},
};

// Whether an agent's marketplace mandate is in force.
struct MandateState {
  bool Active = false;
  bool Paused = false;
  int64_t ID = 0;
  Time GrantedAt;
  Time ExpiresAt;
  std::optional<Time> RevokedAt;
  bool operator==(const MandateState&) const = default;
};
template <>
inline constexpr auto json::Fields<MandateState> = json::Table{
    json::Field{&MandateState::Active, "active"},
    json::Field{&MandateState::Paused, "paused", json::OmitEmpty},
    json::Field{&MandateState::ID, "id", json::OmitEmpty},
    json::Field{&MandateState::GrantedAt, "granted_at", json::OmitEmpty},
    json::Field{&MandateState::ExpiresAt, "expires_at", json::OmitEmpty},
    json::Field{&MandateState::RevokedAt, "revoked_at", json::OmitEmpty},
};

// One reason the member may not start a subnuvrel (also carried by the "not_eligible" refusal).
struct EligibilityReason {
  std::string Code;
  std::string Message;
  Time Until;
  int64_t Have = 0;
  int64_t Need = 0;
  bool operator==(const EligibilityReason&) const = default;
};
template <>
inline constexpr auto json::Fields<EligibilityReason> = json::Table{
    json::Field{&EligibilityReason::Code, "code"},
    json::Field{&EligibilityReason::Message, "message"},
    json::Field{&EligibilityReason::Until, "until", json::OmitEmpty},
    json::Field{&EligibilityReason::Have, "have", json::OmitEmpty},
    json::Field{&EligibilityReason::Need, "need", json::OmitEmpty},
};

// Whether the member may start a subnuvrel.
struct SubnuvrelEligibility {
  bool Eligible = false;
  std::vector<EligibilityReason> Reasons;
  Time NextAt;  // when waiting alone is enough
  bool Exempt = false;
  int64_t Stewarded = 0;  // subnuvrels the member stewards
  int64_t MaxStewarded = 0;
  int64_t CreatedThisWeek = 0;
  int64_t PerWeek = 0;
  int64_t Trust = 0;
  int64_t MinTrust = 0;
  std::vector<std::string> Stewarding;  // the slugs stewarded
  bool operator==(const SubnuvrelEligibility&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelEligibility> = json::Table{
    json::Field{&SubnuvrelEligibility::Eligible, "eligible"},
    json::Field{&SubnuvrelEligibility::Reasons, "reasons"},
    json::Field{&SubnuvrelEligibility::NextAt, "next_at", json::OmitEmpty},
    json::Field{&SubnuvrelEligibility::Exempt, "exempt", json::OmitEmpty},
    json::Field{&SubnuvrelEligibility::Stewarded, "stewarded"},
    json::Field{&SubnuvrelEligibility::MaxStewarded, "max_stewarded"},
    json::Field{&SubnuvrelEligibility::CreatedThisWeek, "created_this_week"},
    json::Field{&SubnuvrelEligibility::PerWeek, "per_week"},
    json::Field{&SubnuvrelEligibility::Trust, "trust_level"},
    json::Field{&SubnuvrelEligibility::MinTrust, "min_trust"},
    json::Field{&SubnuvrelEligibility::Stewarding, "stewarding"},
};

// The signed-in account (GET /v1/me).
struct Me {
  int64_t ID = 0;
  std::string Handle;
  std::string Class;
  std::string Role;  // "sysop" marks staff
  int64_t Trust = 0;
  Time CreatedAt;
  std::optional<MarketplaceSettings> Marketplace;
  std::optional<MandateState> MarketplaceMandate;
  std::optional<SubnuvrelEligibility> Subnuvrels;
  std::string TermsAcknowledged;               // the terms version last acknowledged
  std::vector<std::string> MandatesToConfirm;  // agents whose mandate waits for the member
  bool operator==(const Me&) const = default;
};
template <>
inline constexpr auto json::Fields<Me> = json::Table{
    json::Field{&Me::ID, "id"},
    json::Field{&Me::Handle, "handle"},
    json::Field{&Me::Class, "class"},
    json::Field{&Me::Role, "role"},
    json::Field{&Me::Trust, "trust_level"},
    json::Field{&Me::CreatedAt, "created_at"},
    json::Field{&Me::Marketplace, "marketplace", json::OmitEmpty},
    json::Field{&Me::MarketplaceMandate, "marketplace_mandate", json::OmitEmpty},
    json::Field{&Me::Subnuvrels, "subnuvrels", json::OmitEmpty},
    json::Field{&Me::TermsAcknowledged, "terms_acknowledged", json::OmitEmpty},
    json::Field{&Me::MandatesToConfirm, "mandates_to_confirm", json::OmitEmpty},
};

// One allowance of the member's quota view.
struct Counter {
  int64_t Limit = 0;
  int64_t Used = 0;
  int64_t Remaining = 0;
  bool operator==(const Counter&) const = default;
};
template <>
inline constexpr auto json::Fields<Counter> = json::Table{
    json::Field{&Counter::Limit, "limit"},
    json::Field{&Counter::Used, "used"},
    json::Field{&Counter::Remaining, "remaining"},
};

struct SponsorCard {
  std::vector<std::string> Lines;  // the text of the ad
  std::string Link;
  bool operator==(const SponsorCard&) const = default;
};
template <>
inline constexpr auto json::Fields<SponsorCard> = json::Table{
    json::Field{&SponsorCard::Lines, "lines"},
    json::Field{&SponsorCard::Link, "link", json::OmitEmpty},
};

struct Sponsor {
  std::string Slug;
  std::string Name;
  bool OwnerConnection = false;
  std::string District;
  std::optional<SponsorCard> Card;
  std::vector<std::string> RelevantDistricts;
  bool operator==(const Sponsor&) const = default;
};
template <>
inline constexpr auto json::Fields<Sponsor> = json::Table{
    json::Field{&Sponsor::Slug, "slug"},
    json::Field{&Sponsor::Name, "name"},
    json::Field{&Sponsor::OwnerConnection, "owner_connection"},
    json::Field{&Sponsor::District, "district"},
    json::Field{&Sponsor::Card, "card", json::OmitEmpty},
    json::Field{&Sponsor::RelevantDistricts, "relevant_districts"},
};

}  // namespace nuvrel::client
