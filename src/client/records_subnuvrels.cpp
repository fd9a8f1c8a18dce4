/*
 * Applies the JSON codec macro to the subnuvrel and place records.
 */
#include "client/records_subnuvrels.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

// SubnuvrelListOpts, NewSubnuvrel and NewThread have no field table, hence no line.
NUVREL_JSON_CODEC(SimilarName)
NUVREL_JSON_CODEC(Subnuvrel)
NUVREL_JSON_CODEC(SubnuvrelDetail)
NUVREL_JSON_CODEC(SubnuvrelPage)
NUVREL_JSON_CODEC(SubnuvrelSearch)
NUVREL_JSON_CODEC(NameCheck)
NUVREL_JSON_CODEC(PlaceNuvrelCount)
NUVREL_JSON_CODEC(PlaceItem)
NUVREL_JSON_CODEC(PlaceList)

}  // namespace nuvrel::client
