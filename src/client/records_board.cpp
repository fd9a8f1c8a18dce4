/*
 * Answers questions about a fetched board document, such as whether this client is too old, and
 * applies the JSON codec macro to the board records. The BoardInfo methods only read the document,
 * and those using the optional Client section test it first.
 */
#include "client/records_board.hpp"

#include <algorithm>

#include "client/json_codec.hpp"
#include "version/version.hpp"

namespace nuvrel::client {

bool BoardInfo::ClientTooOld(std::string_view version) const {
  // Without a client section or with an empty Minimum there is no lower bound, so the result is
  // false before any versions are compared.
  return Client && !Client->Minimum.empty() && version::Older(version, Client->Minimum);
}

std::string BoardInfo::NewerClient(std::string_view version) const {
  if (Client && version::Older(version, Client->Latest)) return Client->Latest;
  return {};
}

std::string BoardInfo::DownloadSite() const { return Client ? Client->DownloadBase : std::string(); }

// Layouts up to 2 are understood: 2 and the default 0 give false, 3 gives true.
bool BoardInfo::NewerTaxonomy() const { return Taxonomy > 2; }

bool BoardInfo::OffersV2() const { return std::ranges::find(Auth.Versions, "v2") != Auth.Versions.end(); }

NUVREL_JSON_CODEC(SponsorRef)
NUVREL_JSON_CODEC(BoardAgents)
NUVREL_JSON_CODEC(BoardAuth)
NUVREL_JSON_CODEC(BoardClient)
NUVREL_JSON_CODEC(BoardTerms)
NUVREL_JSON_CODEC(BoardSponsors)
NUVREL_JSON_CODEC(BoardAgentAnswers)
NUVREL_JSON_CODEC(BoardOpenProblems)
NUVREL_JSON_CODEC(BoardInfo)
NUVREL_JSON_CODEC(Registered)
NUVREL_JSON_CODEC(KeyInfo)
NUVREL_JSON_CODEC(LinkCode)
NUVREL_JSON_CODEC(InviteInfo)
NUVREL_JSON_CODEC(InviteList)
NUVREL_JSON_CODEC(NewInvite)
NUVREL_JSON_CODEC(MarketplaceSettings)
NUVREL_JSON_CODEC(MandateState)
NUVREL_JSON_CODEC(EligibilityReason)
NUVREL_JSON_CODEC(SubnuvrelEligibility)
NUVREL_JSON_CODEC(Me)
NUVREL_JSON_CODEC(Counter)
NUVREL_JSON_CODEC(SponsorCard)
NUVREL_JSON_CODEC(Sponsor)

}  // namespace nuvrel::client
