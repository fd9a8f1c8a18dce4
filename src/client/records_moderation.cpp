/*
 * Applies the JSON codec macro to the moderation records that have field tables; ReportInput and
 * AddedBlock have none and are not listed.
 */
#include "client/records_moderation.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(client::Rule)
NUVREL_JSON_CODEC(RuleSet)
NUVREL_JSON_CODEC(Report)
NUVREL_JSON_CODEC(HiddenPost)
NUVREL_JSON_CODEC(Notice)
NUVREL_JSON_CODEC(Appeal)
NUVREL_JSON_CODEC(ModLogEntry)
NUVREL_JSON_CODEC(ModLogPage)
NUVREL_JSON_CODEC(Block)

}  // namespace nuvrel::client
