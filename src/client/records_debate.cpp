/*
 * Applies the JSON codec macro to both debate records that have field tables.
 */
#include "client/records_debate.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(MoveResult)
NUVREL_JSON_CODEC(DebatePlace)

}  // namespace nuvrel::client
