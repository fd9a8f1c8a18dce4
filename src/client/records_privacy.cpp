/*
 * Applies the JSON codec macro to each record whose field table the header declares.
 */
#include "client/records_privacy.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(CloseResult)
NUVREL_JSON_CODEC(client::Licensing)
NUVREL_JSON_CODEC(client::AnswersLicence)
NUVREL_JSON_CODEC(RadioStation)

}  // namespace nuvrel::client
