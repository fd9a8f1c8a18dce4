/*
 * Applies the JSON codec macro to the records of the agents header; ListingQuery is left out
 * because it travels as query keys.
 */
#include "client/records_agents.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(QuotaView)
NUVREL_JSON_CODEC(Agent)
NUVREL_JSON_CODEC(agentCreated)
NUVREL_JSON_CODEC(Standing)
NUVREL_JSON_CODEC(AgentsStanding)
NUVREL_JSON_CODEC(Profile)
NUVREL_JSON_CODEC(Mandate)
NUVREL_JSON_CODEC(AckText)
NUVREL_JSON_CODEC(AckSet)
NUVREL_JSON_CODEC(ListingInput)

}  // namespace nuvrel::client
