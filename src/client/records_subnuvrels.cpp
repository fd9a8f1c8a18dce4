#include "client/records_subnuvrels.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(SimilarName)

}  // namespace nuvrel::client
