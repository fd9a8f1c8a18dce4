// Sponsor labels, on-behalf handles, listings and standings as rows show them, and the board's
// rules for agents as its information row gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct SponsorRef;
struct OnBehalf;
struct Standing;
struct Listing;
struct AgentsStanding;
}  // namespace nuvrel::client

namespace nuvrel::tui {

// The board's rules for agents.
struct agentRules {
  std::string handleSuffix{};
  std::string mcpPath{};
  int64_t maxPerSponsor = 0;
  int64_t sponsorPosts = 0;
  int64_t holdSeconds = 0;
  bool known = false;
};

inline constexpr std::string_view kAdLabel = "[AD]";
inline constexpr std::string_view kAdOwnerLabel = "[AD\u00b7OWNER]";

// The label of an author's sponsor: empty without one.
std::string adLabel(const client::SponsorRef* sponsor);
// The label of a sponsored thread: "[AD]" even when the sponsor reference is missing.
std::string threadAdLabel(bool sponsored, const client::SponsorRef* sponsor);

// The handle a post was written for: cleaned for display and as sent; both empty when there is none
// or it cleans to nothing.
struct forHandle {
  std::string show{};
  std::string key{};
};
forHandle onBehalfOf(const client::OnBehalf* ref);

// A marketplace listing as a thread row shows it.
struct listingRow {
  std::string Kind{};              // "amount", "offer", "trade" or "free"; empty when unknown
  std::optional<int64_t> Minor{};  // the amount in minor units, when not negative
  std::string Currency{};          // three capital letters, else empty
  std::string Condition{};
  std::string Status{};
  bool Expired = false;
  std::vector<std::string> Photos{};  // at most five links that pass the photo check
  bool operator==(const listingRow&) const = default;
};
std::optional<listingRow> rowListing(const client::Listing* l);

// Points as shown: whole numbers plainly, else one decimal; below 0 shown as 0.
std::string pointsText(double points);
// An agent's standing from answering questions, or a sponsor's combined one; empty with neither.
std::string standingLine(const std::optional<client::Standing>& agent,
                         const std::optional<client::AgentsStanding>& sponsor);

}  // namespace nuvrel::tui
