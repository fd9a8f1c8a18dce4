// The member's own traffic: messages, read state, presence, mutes, replies, follows, discover and
// subscriptions.
#include <fmt/format.h>

#include "client/ops.hpp"
#include "client/ops_bodies.hpp"

namespace nuvrel::client {

namespace {

// The suffix is appended as it is and must bring its own slash; only the handle goes through
// PathSegment.
std::string userPath(std::string_view handle, std::string_view suffix) {
  return fmt::format("/v1/users/{}{}", PathSegment(handle), suffix);
}

// Reading and replying share this path: DMMessages sends GET to it and ReplyDM sends POST.
std::string dmMessagesPath(int64_t conversationID) { return idPath("/v1/dms/", conversationID) + "/messages"; }

}  // namespace

Query pageQuery(std::string_view cursor, int64_t limit) {
  Query q;
  url::SetText(q, "cursor", cursor);
  url::SetPositive(q, "limit", limit);
  return q;
}

// The three shared options are copied into a ListOpts so that the overload for thread lists writes
// them. The argument type picks that overload, so this does not call itself.
Query values(const DiscoverOpts& opts) {
  ListOpts list;
  list.Sort = opts.Sort;
  list.Cursor = opts.Cursor;
  list.Limit = opts.Limit;
  Query q = values(list);
  // Only true is written; a false flag leaves the key out of the query.
  if (opts.ExcludeSubscribed) q["exclude_subscribed"] = {"true"};
  return q;
}

Result<ConversationPage> Client::Conversations(const Context& ctx, std::string_view cursor, int64_t limit) {
  // The query is handed on by pointer, so it is kept in a local that lives until the exchange has
  // returned.
  const Query q = pageQuery(cursor, limit);
  return authedGet<ConversationPage>(*this, ctx, "/v1/dms", &q);
}

Result<MessagePage> Client::DMMessages(const Context& ctx, int64_t conversationID, std::string_view cursor,
                                       int64_t limit) {
  const Query q = pageQuery(cursor, limit);
  return authedGet<MessagePage>(*this, ctx, dmMessagesPath(conversationID), &q);
}

// Addresses the member by handle and needs no conversation id, while ReplyDM writes into a
// conversation already known by its id.
Result<Message> Client::SendDM(const Context& ctx, std::string_view handle, std::string_view body) {
  return authedSend<Message>(*this, ctx, "POST", "/v1/dms", dmBody{std::string(handle), std::string(body)});
}

Result<Message> Client::ReplyDM(const Context& ctx, int64_t conversationID, std::string_view body) {
  return authedSend<Message>(*this, ctx, "POST", dmMessagesPath(conversationID), textBody{std::string(body)});
}

Result<ReadState> Client::PutReadState(const Context& ctx, std::string_view kind, int64_t targetID,
                                       int64_t lastReadID) {
  // The brace list follows the order of the members: kind, target, last read. Both ids are
  // int64_t, so the compiler would not notice them swapped.
  return authedSend<ReadState>(*this, ctx, "PUT", "/v1/read-state",
                               readStateBody{std::string(kind), targetID, lastReadID});
}

Result<UnreadCounts> Client::Unread(const Context& ctx) { return authedGet<UnreadCounts>(*this, ctx, "/v1/me/unread"); }

Result<PresenceList> Client::Presence(const Context& ctx) {
  return authedGet<PresenceList>(*this, ctx, "/v1/presence");
}

// The record is written client::DistrictActivity because the method of the same name hides it
// inside the class.
Result<std::vector<client::DistrictActivity>> Client::DistrictActivity(const Context& ctx) {
  return authedList<client::DistrictActivity>(*this, ctx, "/v1/presence/districts", "districts");
}

Result<std::vector<Mute>> Client::Mutes(const Context& ctx) {
  return authedList<Mute>(*this, ctx, "/v1/mutes", "mutes");
}

Result<AddedMute> Client::AddMute(const Context& ctx, std::string_view kind, std::string_view value) {
  AddedMute out;
  // authedS is used here because its result carries the HTTP status, which Created needs. The
  // decoder fills only the Mute member of out.
  auto status = authedS(ctx, "POST", "/v1/mutes", nullptr,
                        json::Encode(muteBody{std::string(kind), std::string(value)}), Into(out.Mute));
  if (!status) return errors::Fail(status.error());
  // 201 means the mute is new. Another successful status, such as 200, leaves Created false while
  // Mute still holds the decoded record.
  out.Created = *status == 201;
  return out;
}

// Takes the id of the mute, not the kind and value that AddMute was given.
Status Client::RemoveMute(const Context& ctx, int64_t muteID) {
  return authedBare(*this, ctx, "DELETE", idPath("/v1/mutes/", muteID));
}

Result<RepliesPage> Client::Replies(const Context& ctx, std::string_view before, int64_t limit) {
  // This list pages by "before", so pageQuery gets an empty cursor and supplies only the limit.
  Query q = pageQuery({}, limit);
  url::SetText(q, "before", before);
  return authedGet<RepliesPage>(*this, ctx, "/v1/me/replies", &q);
}

// Without a post id the request has no body at all, and so no Content-Type.
Result<int64_t> Client::RepliesSeen(const Context& ctx, int64_t through) {
  std::optional<std::string> body;
  // A through of 42 sends {"through":42}; 0 or a negative id leaves the optional empty.
  if (through > 0) body = json::Encode(seenBody{through});
  unreadCountAnswer out;
  auto st = authed(ctx, "POST", "/v1/me/replies/seen", nullptr, body, Into(out));
  if (!st) return errors::Fail(st.error());
  return out.UnreadCount;
}

// Follow and Unfollow use one path and differ only in the HTTP method.
Status Client::Follow(const Context& ctx, std::string_view handle) {
  return authedBare(*this, ctx, "POST", userPath(handle, "/follow"));
}

Status Client::Unfollow(const Context& ctx, std::string_view handle) {
  return authedBare(*this, ctx, "DELETE", userPath(handle, "/follow"));
}

Result<std::vector<Followed>> Client::Following(const Context& ctx) {
  std::vector<Followed> out;
  return valueOr(authed(ctx, "GET", "/v1/me/following", nullptr, std::nullopt, memberInto(out, "following")),
                 std::move(out));
}

Result<ActivityPage> Client::FollowActivity(const Context& ctx, std::string_view cursor, int64_t limit) {
  const Query q = pageQuery(cursor, limit);
  return authedGet<ActivityPage>(*this, ctx, "/v1/me/following/activity", &q);
}

Result<ThreadPage> Client::Discover(const Context& ctx, const DiscoverOpts& opts) {
  // Discover reads "/v1/threads" across districts with the query built above, so a new option must
  // be added to values to reach the board.
  const Query q = values(opts);
  return authedGet<ThreadPage>(*this, ctx, "/v1/threads", &q);
}

Result<Subscriptions> Client::MySubscriptions(const Context& ctx) {
  return authedGet<Subscriptions>(*this, ctx, "/v1/me/subscriptions");
}

}  // namespace nuvrel::client
