// The request bodies of the operations, mapped like every record so that their keys and empty
// rules are declared once. Internal to the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/context.hpp"
#include "client/fields.hpp"

namespace nuvrel::client {

// Only the attestation may be left out; an empty handle, key or invite code is still sent as "".
struct registerBody {
  std::string Handle;
  std::string PublicKey;
  std::string InviteCode;
  bool Attested = false;  // sent only when true
};
// The table binds each member to its key, and the two can differ, as with Attested and
// "attest_18_and_terms". Renaming a member leaves the request unchanged; editing the text here
// changes it.
template <>
inline constexpr auto json::Fields<registerBody> = json::Table{
    json::Field{&registerBody::Handle, "handle"},
    json::Field{&registerBody::PublicKey, "public_key"},
    json::Field{&registerBody::InviteCode, "invite_code"},
    json::Field{&registerBody::Attested, "attest_18_and_terms", json::OmitEmpty},
};

struct linkBody {
  std::string Handle;
  std::string LinkCode;
  std::string PublicKey;
  std::string Label;
  bool Temporary = false;  // always sent
};
// Temporary carries no OmitEmpty, so a lasting link goes out with "temporary":false.
template <>
inline constexpr auto json::Fields<linkBody> = json::Table{
    json::Field{&linkBody::Handle, "handle"},        json::Field{&linkBody::LinkCode, "link_code"},
    json::Field{&linkBody::PublicKey, "public_key"}, json::Field{&linkBody::Label, "label"},
    json::Field{&linkBody::Temporary, "temporary"},
};

struct versionBody {
  std::string Version;
};
template <>
inline constexpr auto json::Fields<versionBody> = json::Table{
    json::Field{&versionBody::Version, "version"},
};

// The marks a writer set on its context (WithConnected, WithAgentsMayAnswer), sent only when set.
struct contextMarks {
  bool Connected = false;
  bool AgentsMayAnswer = false;
};
// OmitEmpty drops a false flag, so an unmarked context adds neither key to the bodies built on
// this table.
template <>
inline constexpr auto json::Fields<contextMarks> = json::Table{
    json::Field{&contextMarks::Connected, "connected", json::OmitEmpty},
    json::Field{&contextMarks::AgentsMayAnswer, "agents_may_answer", json::OmitEmpty},
};
// The returned value can fill the contextMarks base of a threadBody or replyBody.
contextMarks marksOf(const Context& ctx);

// The marks are a base, not a member, so their keys sit beside "title" and "body" instead of in a
// nested object. In brace initialisation the base comes first, before Title.
struct threadBody : contextMarks {
  std::string Title;
  std::string Body;
  std::vector<std::string> Tags;  // [] when there are none
  std::string Nuvrel;
};
// Extending the table of contextMarks keeps the mark keys and their rule in one place. Of the
// thread's own keys only "nuvrel" disappears when empty.
template <>
inline constexpr auto json::Fields<threadBody> = json::Extend(
    json::Fields<contextMarks>, json::Field{&threadBody::Title, "title"}, json::Field{&threadBody::Body, "body"},
    json::Field{&threadBody::Tags, "tags"}, json::Field{&threadBody::Nuvrel, "nuvrel", json::OmitEmpty});

struct replyBody : contextMarks {
  std::string Body;
  std::optional<int64_t> ParentPost;  // null: a reply to the thread itself
};
// ParentPost has no OmitEmpty: the key stays in the body and an unset parent is written as null.
template <>
inline constexpr auto json::Fields<replyBody> = json::Extend(json::Fields<contextMarks>,
                                                             json::Field{&replyBody::Body, "body"},
                                                             json::Field{&replyBody::ParentPost, "parent_post"});

// ReplyDM sends this one; the conversation stands in the path, so no recipient is needed.
struct textBody {
  std::string Body;
};
template <>
inline constexpr auto json::Fields<textBody> = json::Table{
    json::Field{&textBody::Body, "body"},
};

struct dmBody {
  std::string To;
  std::string Body;
};
template <>
inline constexpr auto json::Fields<dmBody> = json::Table{
    json::Field{&dmBody::To, "to"},
    json::Field{&dmBody::Body, "body"},
};

// LastReadID follows TargetID and has the same type, so swapping them in a brace list compiles
// without complaint.
struct readStateBody {
  std::string Kind;
  int64_t TargetID = 0;
  int64_t LastReadID = 0;
};
template <>
inline constexpr auto json::Fields<readStateBody> = json::Table{
    json::Field{&readStateBody::Kind, "kind"},
    json::Field{&readStateBody::TargetID, "target_id"},
    json::Field{&readStateBody::LastReadID, "last_read_id"},
};

struct muteBody {
  std::string Kind;
  std::string Value;
};
template <>
inline constexpr auto json::Fields<muteBody> = json::Table{
    json::Field{&muteBody::Kind, "kind"},
    json::Field{&muteBody::Value, "value"},
};

// RepliesSeen builds this only for a positive id, so the default 0 is not what it sends.
struct seenBody {
  int64_t Through = 0;
};
template <>
inline constexpr auto json::Fields<seenBody> = json::Table{
    json::Field{&seenBody::Through, "through"},
};

// The answer of RepliesSeen.
struct unreadCountAnswer {
  int64_t UnreadCount = 0;
};
template <>
inline constexpr auto json::Fields<unreadCountAnswer> = json::Table{
    json::Field{&unreadCountAnswer::UnreadCount, "unread_count"},
};

}  // namespace nuvrel::client
