/*
 * Applies the codec macro to the request bodies and the one answer declared in the header, and
 * turns a context's marks into flags.
 */
#include "client/ops_bodies.hpp"

#include "client/client.hpp"
#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(registerBody)
NUVREL_JSON_CODEC(linkBody)
NUVREL_JSON_CODEC(versionBody)
NUVREL_JSON_CODEC(contextMarks)
NUVREL_JSON_CODEC(threadBody)
NUVREL_JSON_CODEC(replyBody)
NUVREL_JSON_CODEC(textBody)
NUVREL_JSON_CODEC(dmBody)
NUVREL_JSON_CODEC(readStateBody)
NUVREL_JSON_CODEC(muteBody)
NUVREL_JSON_CODEC(seenBody)
NUVREL_JSON_CODEC(unreadCountAnswer)

contextMarks marksOf(const Context& ctx) {
  contextMarks m;
  // Other keys are passed over here, while Body::Marks writes each key it gets.
  for (std::string_view key : markedKeys(ctx)) {
    if (key == "connected") m.Connected = true;
    if (key == "agents_may_answer") m.AgentsMayAnswer = true;
  }
  return m;
}

}  // namespace nuvrel::client
