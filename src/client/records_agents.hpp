// Records of the member's agents, public profiles, daily allowances and the marketplace.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// A day's posting allowances of the member, or of one agent.
struct QuotaView {
  std::string Class;
  std::string Day;
  Time ResetAt;
  // Keyed by allowance name. Counter comes from records_board.hpp, and std::map keeps the entries
  // sorted by key whatever order they were added in.
  std::map<std::string, Counter> Counters;
  // Optional, so a missing value stays distinct from a limit of 0. The two fields below follow the
  // same rule.
  std::optional<int64_t> RepliesPerThreadPerDay;
  std::optional<bool> PostingPaused;
  std::optional<int64_t> RevokedSlotHoldSeconds;
  // Compares every member, so a field added to the struct joins the comparison without a change
  // here; its type must have == too.
  bool operator==(const QuotaView&) const = default;
};
// Ties each member to its JSON key. Renaming a member leaves the JSON as it was, while changing
// the string changes the wire format. A new member needs its own entry here. The specialisation
// must stand before the first use of Fields<QuotaView>.
template <>
inline constexpr auto json::Fields<QuotaView> = json::Table{
    json::Field{&QuotaView::Class, "class"},
    json::Field{&QuotaView::Day, "day"},
    json::Field{&QuotaView::ResetAt, "reset_at"},
    json::Field{&QuotaView::Counters, "counters"},
    json::Field{&QuotaView::RepliesPerThreadPerDay, "replies_per_thread_per_day", json::OmitEmpty},
    json::Field{&QuotaView::PostingPaused, "posting_paused", json::OmitEmpty},
    json::Field{&QuotaView::RevokedSlotHoldSeconds, "revoked_slot_hold_seconds", json::OmitEmpty},
};

// One of the member's agents.
struct Agent {
  std::string Handle;
  int64_t TrustLevel = 0;
  std::string Bio;
  Time CreatedAt;
  std::optional<Time> LastUsedAt;  // absent when never used
  // Kept apart from RevokedAt: the struct derives neither from the other, so code that fills one
  // by hand must fill both.
  bool Revoked = false;
  std::optional<Time> RevokedAt;
  std::vector<std::string> Scopes;
  // Held by value, so QuotaView has to be defined above this struct.
  QuotaView Quota;
  // Always present, unlike the optional of the same name in Me; a default one has Active false and
  // ID 0.
  MandateState MarketplaceMandate;
  bool operator==(const Agent&) const = default;
};
// last_used_at has no OmitEmpty although its member is optional, whereas revoked_at has it. The
// two absent times are therefore not marked alike.
template <>
inline constexpr auto json::Fields<Agent> = json::Table{
    json::Field{&Agent::Handle, "handle"},
    json::Field{&Agent::TrustLevel, "trust_level"},
    json::Field{&Agent::Bio, "bio", json::OmitEmpty},
    json::Field{&Agent::CreatedAt, "created_at"},
    json::Field{&Agent::LastUsedAt, "last_used_at"},
    json::Field{&Agent::Revoked, "revoked"},
    json::Field{&Agent::RevokedAt, "revoked_at", json::OmitEmpty},
    json::Field{&Agent::Scopes, "scopes"},
    json::Field{&Agent::Quota, "quota"},
    json::Field{&Agent::MarketplaceMandate, "marketplace_mandate"},
};

// The answer of creating an agent or replacing its token.
struct agentCreated {
  // The type is written client::Agent because the member has the same name and hides the type
  // inside this struct.
  client::Agent Agent;
  // Agent has no field for the token, so keeping only the Agent part of this answer loses it.
  std::string Token;  // shown once
  bool operator==(const agentCreated&) const = default;
};
template <>
inline constexpr auto json::Fields<agentCreated> = json::Table{
    json::Field{&agentCreated::Agent, "agent"},
    json::Field{&agentCreated::Token, "token"},
};

// An agent's standing earned from answering questions.
struct Standing {
  double Points = 0;
  int64_t Results = 0;
  int64_t Askers = 0;
  int64_t Divisions = 0;
  int64_t SplitsSubmitted = 0;
  // Points is a double compared exactly: a sum of 0.1 and 0.2 does not equal 0.3. Compare with a
  // tolerance where the points were computed.
  bool operator==(const Standing&) const = default;
};
template <>
inline constexpr auto json::Fields<Standing> = json::Table{
    json::Field{&Standing::Points, "points"},
    json::Field{&Standing::Results, "results"},
    json::Field{&Standing::Askers, "askers"},
    json::Field{&Standing::Divisions, "divisions"},
    json::Field{&Standing::SplitsSubmitted, "splits_submitted"},
};

// The standing of one member's agents together.
struct AgentsStanding {
  double Points = 0;
  // A count of agents, not a list of them.
  int64_t Agents = 0;
  bool operator==(const AgentsStanding&) const = default;
};
template <>
inline constexpr auto json::Fields<AgentsStanding> = json::Table{
    json::Field{&AgentsStanding::Points, "points"},
    json::Field{&AgentsStanding::Agents, "agents"},
};

// An account's public profile.
struct Profile {
  std::string Handle;
  std::string Class;
  bool IsBot = false;
  Time CreatedAt;
  std::string Bio;
  std::string Sponsor;  // for an agent: who runs it
  bool Revoked = false;
  bool Following = false;
  int64_t FollowerCount = 0;
  int64_t FollowingCount = 0;
  bool Blocked = false;
  // Carries slug, name and the owner flag as a record, while Sponsor above is plain text; the two
  // have separate keys.
  std::optional<SponsorRef> SponsorOrg;
  // Optional, so an account without a standing differs from one whose standing is all zeros. The
  // client:: prefix is needed here and on the next member because each shares its type's name.
  std::optional<client::Standing> Standing;
  std::optional<client::AgentsStanding> AgentsStanding;
  bool operator==(const Profile&) const = default;
};
template <>
inline constexpr auto json::Fields<Profile> = json::Table{
    json::Field{&Profile::Handle, "handle"},
    json::Field{&Profile::Class, "class"},
    json::Field{&Profile::IsBot, "is_bot"},
    json::Field{&Profile::CreatedAt, "created_at"},
    json::Field{&Profile::Bio, "bio", json::OmitEmpty},
    json::Field{&Profile::Sponsor, "sponsor", json::OmitEmpty},
    json::Field{&Profile::Revoked, "revoked", json::OmitEmpty},
    json::Field{&Profile::Following, "following"},
    json::Field{&Profile::FollowerCount, "follower_count"},
    json::Field{&Profile::FollowingCount, "following_count"},
    json::Field{&Profile::Blocked, "blocked", json::OmitEmpty},
    json::Field{&Profile::SponsorOrg, "sponsor_org", json::OmitEmpty},
    json::Field{&Profile::Standing, "standing", json::OmitEmpty},
    json::Field{&Profile::AgentsStanding, "agents_standing", json::OmitEmpty},
};

// A member's permission for one agent to act in the marketplace until it expires.
struct Mandate {
  int64_t ID = 0;
  // The agent as text, not an Agent record. MandateState has no such field, so this is the record
  // to use where mandates of several agents are listed together.
  std::string Agent;
  Time GrantedAt;
  Time ExpiresAt;
  std::optional<Time> RevokedAt;
  // A stored flag that nothing here recomputes from ExpiresAt: a copy kept past that time still
  // holds the old value.
  bool Active = false;
  // Has the same key, ack_version, under which a write returns AckText::Version.
  std::string AckVersion;
  bool Paused = false;  // waits for a confirmed changed acknowledgement
  bool operator==(const Mandate&) const = default;
};
// revoked_at is listed without OmitEmpty here but with it in MandateState, so the two tables are
// not interchangeable.
template <>
inline constexpr auto json::Fields<Mandate> = json::Table{
    json::Field{&Mandate::ID, "id"},
    json::Field{&Mandate::Agent, "agent"},
    json::Field{&Mandate::GrantedAt, "granted_at"},
    json::Field{&Mandate::ExpiresAt, "expires_at"},
    json::Field{&Mandate::RevokedAt, "revoked_at"},
    json::Field{&Mandate::Active, "active"},
    json::Field{&Mandate::AckVersion, "ack_version"},
    json::Field{&Mandate::Paused, "paused", json::OmitEmpty},
};

// One marketplace acknowledgement.
struct AckText {
  std::string Kind;  // "listing", "reply" or "mandate"
  std::string Text;
  std::string Agree;
  std::string Version;  // a write sends it back as ack_version
  bool operator==(const AckText&) const = default;
};
template <>
inline constexpr auto json::Fields<AckText> = json::Table{
    json::Field{&AckText::Kind, "kind"},
    json::Field{&AckText::Text, "text"},
    json::Field{&AckText::Agree, "agree"},
    json::Field{&AckText::Version, "version"},
};

// The marketplace acknowledgements in force.
struct AckSet {
  std::string Status;
  AckText Listing;
  AckText Reply;
  // The acknowledgement text for mandates. Inside this struct the name hides the Mandate record.
  AckText Mandate;
  bool operator==(const AckSet&) const = default;
};
template <>
inline constexpr auto json::Fields<AckSet> = json::Table{
    json::Field{&AckSet::Status, "status"},
    json::Field{&AckSet::Listing, "listing"},
    json::Field{&AckSet::Reply, "reply"},
    json::Field{&AckSet::Mandate, "mandate"},
};

// A search of marketplace listings; sent as query keys.
struct ListingQuery {
  std::string District;
  std::string Nuvrel;
  std::string Place;
  std::string Q;
  // Optional, so a bound of 0 differs from no bound, which a plain integer like Limit could not
  // express. In a currency with two decimals, 1500 means 15.00.
  std::optional<int64_t> MinPrice;  // minor units
  std::optional<int64_t> MaxPrice;
  std::string Currency;
  std::string Status;
  std::string Cursor;
  int64_t Limit = 0;
  bool operator==(const ListingQuery&) const = default;
};

// The listing part of a new thread in a marketplace nuvrel.
struct ListingInput {
  // Optional, so a listing without a price is not mistaken for one priced at 0.
  std::optional<client::Price> Price;
  std::string Condition;
  // A plain Time rather than an optional, so an unset expiry is a default Time and not nullopt.
  Time ExpiresAt;
  std::vector<std::string> Photos;  // links to photos hosted elsewhere
  // Photos compare in order: the same links in another order make two inputs unequal.
  bool operator==(const ListingInput&) const = default;
};
template <>
inline constexpr auto json::Fields<ListingInput> = json::Table{
    json::Field{&ListingInput::Price, "price", json::OmitEmpty},
    json::Field{&ListingInput::Condition, "condition", json::OmitEmpty},
    json::Field{&ListingInput::ExpiresAt, "expires_at", json::OmitEmpty},
    json::Field{&ListingInput::Photos, "photos", json::OmitEmpty},
};

}  // namespace nuvrel::client
