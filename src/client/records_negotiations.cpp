/*
 * Applies the JSON codec macro to each negotiation record, including NegotiationInput, which is
 * sent rather than received.
 */
#include "client/records_negotiations.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(NegListing)
NUVREL_JSON_CODEC(NegParty)
NUVREL_JSON_CODEC(NegTerms)
NUVREL_JSON_CODEC(NegLimits)
NUVREL_JSON_CODEC(NegMessage)
NUVREL_JSON_CODEC(Negotiation)
NUVREL_JSON_CODEC(NegotiationInput)
NUVREL_JSON_CODEC(NegotiationPage)

}  // namespace nuvrel::client
