/*
 * Applies the JSON codec macro to the directory records, not ListOpts.
 */
#include "client/records_areas.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(Zone)
NUVREL_JSON_CODEC(Nuvrel)
NUVREL_JSON_CODEC(District)

}  // namespace nuvrel::client
