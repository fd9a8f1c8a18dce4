/*
 * Applies the JSON codec macro to each record that has a field table in the header; a record added
 * there with a table belongs in this list too.
 */
#include "client/records_messages.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(DMPeer)
NUVREL_JSON_CODEC(DMLast)
NUVREL_JSON_CODEC(Conversation)
NUVREL_JSON_CODEC(ConversationPage)
NUVREL_JSON_CODEC(Message)
NUVREL_JSON_CODEC(MessagePage)
NUVREL_JSON_CODEC(ReadState)
NUVREL_JSON_CODEC(UnreadCounts)
NUVREL_JSON_CODEC(PresenceUser)
NUVREL_JSON_CODEC(PresenceList)
NUVREL_JSON_CODEC(DistrictActivity)
NUVREL_JSON_CODEC(Mute)

}  // namespace nuvrel::client
