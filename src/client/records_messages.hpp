// Records of the member's own traffic: direct-message conversations and their messages, read
// positions, unread badges, who is on and where the activity is, and mutes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_board.hpp"

namespace nuvrel::client {

// The other party of a conversation.
struct DMPeer {
  std::string Handle;
  std::string Class;
  bool IsBot = false;
  // A peer without a sponsor holds an empty optional, which compares unequal to a SponsorRef whose
  // own fields are blank.
  std::optional<SponsorRef> SponsorOrg;
  // Defaulted, so each member takes part in the comparison, and a member added later joins in
  // without an edit here. The type of such a member must itself be comparable.
  bool operator==(const DMPeer&) const = default;
};
// Ties each member to its JSON key. Renaming a member only needs its pointer here changed, while
// changing the string changes the wire format. A new member needs an entry here as well as its
// declaration; operator== picks it up by itself, this table does not.
template <>
inline constexpr auto json::Fields<DMPeer> = json::Table{
    json::Field{&DMPeer::Handle, "handle"},
    json::Field{&DMPeer::Class, "class"},
    json::Field{&DMPeer::IsBot, "is_bot"},
    json::Field{&DMPeer::SponsorOrg, "sponsor_org", json::OmitEmpty},
};

// The newest message of a conversation.
struct DMLast {
  int64_t ID = 0;
  std::string Author;
  // Not enough to show the message itself; the full text is in Message::Body.
  std::string BodyPreview;  // the start of its text
  Time CreatedAt;
  bool operator==(const DMLast&) const = default;
};
template <>
inline constexpr auto json::Fields<DMLast> = json::Table{
    json::Field{&DMLast::ID, "id"},
    json::Field{&DMLast::Author, "author"},
    json::Field{&DMLast::BodyPreview, "body_preview"},
    json::Field{&DMLast::CreatedAt, "created_at"},
};

// Holds its peer and newest message by value, so DMPeer and DMLast must be defined above it.
struct Conversation {
  int64_t ID = 0;
  DMPeer With;
  // Not optional, so there is no separate state for a conversation without a message: an unfilled
  // one is a DMLast with ID 0 and empty strings.
  DMLast LastMessage;
  int64_t Unread = 0;  // messages the member has not read
  bool operator==(const Conversation&) const = default;
};
template <>
inline constexpr auto json::Fields<Conversation> = json::Table{
    json::Field{&Conversation::ID, "id"},
    json::Field{&Conversation::With, "with"},
    json::Field{&Conversation::LastMessage, "last_message"},
    json::Field{&Conversation::Unread, "unread"},
};

struct ConversationPage {
  std::vector<Conversation> Conversations;
  // The key is marked OmitEmpty, so an empty string stands for no cursor rather than for a cursor
  // of its own.
  std::string NextCursor;
  bool operator==(const ConversationPage&) const = default;
};
template <>
inline constexpr auto json::Fields<ConversationPage> = json::Table{
    json::Field{&ConversationPage::Conversations, "conversations"},
    json::Field{&ConversationPage::NextCursor, "next_cursor", json::OmitEmpty},
};

struct Message {
  int64_t ID = 0;
  // 0 means the conversation is not named; unlike the message's own ID, this key is marked
  // OmitEmpty.
  int64_t ConversationID = 0;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  std::string Body;
  Time CreatedAt;
  std::optional<SponsorRef> SponsorOrg;
  bool operator==(const Message&) const = default;
};
// The author's class goes under "author_class" here but under "class" in DMPeer, so the two tables
// cannot stand in for each other.
template <>
inline constexpr auto json::Fields<Message> = json::Table{
    json::Field{&Message::ID, "id"},
    json::Field{&Message::ConversationID, "conversation_id", json::OmitEmpty},
    json::Field{&Message::Author, "author"},
    json::Field{&Message::AuthorClass, "author_class"},
    json::Field{&Message::IsBot, "is_bot"},
    json::Field{&Message::Body, "body"},
    json::Field{&Message::CreatedAt, "created_at"},
    json::Field{&Message::SponsorOrg, "sponsor_org", json::OmitEmpty},
};

// Comparing two pages also compares the order of their messages: the same messages in another
// order make an unequal page.
struct MessagePage {
  std::vector<Message> Messages;
  std::string NextCursor;
  bool operator==(const MessagePage&) const = default;
};
template <>
inline constexpr auto json::Fields<MessagePage> = json::Table{
    json::Field{&MessagePage::Messages, "messages"},
    json::Field{&MessagePage::NextCursor, "next_cursor", json::OmitEmpty},
};

// How far the member has read a thread or a conversation.
struct ReadState {
  // Decides what the two IDs below refer to. TargetID 42 is thread 42 under "thread" and
  // conversation 42 under "dm", so TargetID alone does not identify what was read.
  std::string Kind;        // "thread" or "dm"
  int64_t TargetID = 0;    // the thread or conversation
  // An ID, not a count: with Kind "dm", 90 means message 90 is the newest one read, not that 90
  // messages were read.
  int64_t LastReadID = 0;  // the newest post or message read
  Time UpdatedAt;
  bool operator==(const ReadState&) const = default;
};
template <>
inline constexpr auto json::Fields<ReadState> = json::Table{
    json::Field{&ReadState::Kind, "kind"},
    json::Field{&ReadState::TargetID, "target_id"},
    json::Field{&ReadState::LastReadID, "last_read_id"},
    json::Field{&ReadState::UpdatedAt, "updated_at"},
};

// Four separate counters, none derived here from another, so code that changes one locally must
// adjust the others itself.
struct UnreadCounts {
  int64_t DMUnread = 0;
  int64_t DMConversationsUnread = 0;
  int64_t FeedThreadsUnread = 0;
  int64_t RepliesUnread = 0;
  bool operator==(const UnreadCounts&) const = default;
};
template <>
inline constexpr auto json::Fields<UnreadCounts> = json::Table{
    json::Field{&UnreadCounts::DMUnread, "dm_unread"},
    json::Field{&UnreadCounts::DMConversationsUnread, "dm_conversations_unread"},
    json::Field{&UnreadCounts::FeedThreadsUnread, "feed_threads_unread"},
    json::Field{&UnreadCounts::RepliesUnread, "replies_unread"},
};

// A member who is on now (also carried by the live stream's presence frames).
struct PresenceUser {
  std::string Handle;
  std::string Class;
  bool IsBot = false;
  int64_t FollowerCount = 0;
  bool operator==(const PresenceUser&) const = default;
};
template <>
inline constexpr auto json::Fields<PresenceUser> = json::Table{
    json::Field{&PresenceUser::Handle, "handle"},
    json::Field{&PresenceUser::Class, "class"},
    json::Field{&PresenceUser::IsBot, "is_bot"},
    json::Field{&PresenceUser::FollowerCount, "follower_count"},
};

struct PresenceList {
  std::vector<PresenceUser> Users;
  // Has its own key and is not computed from Users, so nothing here keeps it equal to
  // Users.size(). Loop over Users by its own size, not by this number.
  int64_t Count = 0;  // how many are on
  bool operator==(const PresenceList&) const = default;
};
template <>
inline constexpr auto json::Fields<PresenceList> = json::Table{
    json::Field{&PresenceList::Users, "users"},
    json::Field{&PresenceList::Count, "count"},
};

struct DistrictActivity {
  std::string District;  // slug
  std::string Zone;      // slug
  // Stored as a plain number, so it does not shrink as posts age; it is only as current as the
  // record.
  int64_t Posts24h = 0;  // posts in the last 24 hours
  Time LastActivity;
  bool operator==(const DistrictActivity&) const = default;
};
template <>
inline constexpr auto json::Fields<DistrictActivity> = json::Table{
    json::Field{&DistrictActivity::District, "district"},
    json::Field{&DistrictActivity::Zone, "zone"},
    json::Field{&DistrictActivity::Posts24h, "posts_24h"},
    json::Field{&DistrictActivity::LastActivity, "last_activity"},
};

struct Mute {
  int64_t ID = 0;
  // The list is open, so code that branches on it needs a path for a kind it does not know.
  std::string Kind;   // "user", "district", "nuvrel", "subnuvrel", "tag", "keyword", ...
  // Only has meaning together with Kind: "news" as a "tag" and "news" as a "keyword" are two
  // different mutes.
  std::string Value;  // the handle, slug, tag or word
  Time CreatedAt;
  bool operator==(const Mute&) const = default;
};
template <>
inline constexpr auto json::Fields<Mute> = json::Table{
    json::Field{&Mute::ID, "id"},
    json::Field{&Mute::Kind, "kind"},
    json::Field{&Mute::Value, "value"},
    json::Field{&Mute::CreatedAt, "created_at"},
};

}  // namespace nuvrel::client
