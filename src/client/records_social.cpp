/*
 * Applies the JSON codec macro to each record of the header that has a field table; the key names
 * stay in those tables.
 */
#include "client/records_social.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

// DiscoverOpts has no line, as it travels as query keys.
NUVREL_JSON_CODEC(ActivityThreadRef)
NUVREL_JSON_CODEC(ReplyItem)
NUVREL_JSON_CODEC(RepliesPage)
NUVREL_JSON_CODEC(Followed)
NUVREL_JSON_CODEC(ActivityActor)
NUVREL_JSON_CODEC(ActivityItem)
NUVREL_JSON_CODEC(ActivityPage)
NUVREL_JSON_CODEC(SubscribedZone)
NUVREL_JSON_CODEC(SubscribedDistrict)
NUVREL_JSON_CODEC(SubscribedNuvrel)
NUVREL_JSON_CODEC(SubscribedSubnuvrel)
NUVREL_JSON_CODEC(Subscriptions)

}  // namespace nuvrel::client
