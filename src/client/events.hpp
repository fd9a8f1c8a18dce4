// The live events: the wire record of one event (EventFrame), as it arrives on the live WebSocket and
// inside the pages of the catch-up read, and the typed events the live stream hands to the interface.
// The consumer tells the kinds apart by type alone: a PostEdited is a PostCreated-shaped record of
// another type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/errors.hpp"
#include "client/fields.hpp"
#include "client/records_messages.hpp"

namespace nuvrel::client {

// One event of the board's log.
struct EventFrame {
  int64_t EventID = 0;
  std::string Kind;
  std::string District;
  int64_t ThreadID = 0;
  int64_t PostID = 0;
  int64_t ConversationID = 0;
  int64_t DMMessageID = 0;
  bool ReplyToMe = false;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  std::string Title;
  bool TitleHidden = false;
  int64_t TitleHiddenRule = 0;
  Time CreatedAt{};
  bool operator==(const EventFrame&) const = default;
};
template <>
inline constexpr auto json::Fields<EventFrame> = json::Table{
    json::Field{&EventFrame::EventID, "event_id"},
    json::Field{&EventFrame::Kind, "kind"},
    json::Field{&EventFrame::District, "district", json::OmitEmpty},
    json::Field{&EventFrame::ThreadID, "thread_id", json::OmitEmpty},
    json::Field{&EventFrame::PostID, "post_id", json::OmitEmpty},
    json::Field{&EventFrame::ConversationID, "conversation_id", json::OmitEmpty},
    json::Field{&EventFrame::DMMessageID, "dm_message_id", json::OmitEmpty},
    json::Field{&EventFrame::ReplyToMe, "reply_to_me", json::OmitEmpty},
    json::Field{&EventFrame::Author, "author"},
    json::Field{&EventFrame::AuthorClass, "author_class"},
    json::Field{&EventFrame::IsBot, "is_bot"},
    json::Field{&EventFrame::Title, "title", json::OmitEmpty},
    json::Field{&EventFrame::TitleHidden, "title_hidden", json::OmitEmpty},
    json::Field{&EventFrame::TitleHiddenRule, "title_hidden_rule", json::OmitEmpty},
    json::Field{&EventFrame::CreatedAt, "created_at"},
};

struct ThreadCreated {
  int64_t EventID = 0;
  std::string District;
  int64_t ThreadID = 0;
  int64_t PostID = 0;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  std::string Title;
  bool TitleHidden = false;
  int64_t TitleHiddenRule = 0;
  Time CreatedAt{};
  bool operator==(const ThreadCreated&) const = default;
};

// The fields of the four post events.
struct postEvent {
  int64_t EventID = 0;
  std::string District;
  int64_t ThreadID = 0;
  int64_t PostID = 0;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  Time CreatedAt{};
  bool ReplyToMe = false;
  bool operator==(const postEvent&) const = default;
};
struct PostCreated : postEvent {};
struct PostEdited : postEvent {};
struct PostDeleted : postEvent {};
struct PostModerated : postEvent {};

struct DMMessage {
  int64_t EventID = 0;
  int64_t ConversationID = 0;
  int64_t DMMessageID = 0;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  Time CreatedAt{};
  bool operator==(const DMMessage&) const = default;
};

struct ModNotice {
  int64_t EventID = 0;
  int64_t PostID = 0;
  Time CreatedAt{};
  bool operator==(const ModNotice&) const = default;
};

// Who came on and who went off, from a presence frame.
struct Presence {
  std::vector<PresenceUser> On;
  std::vector<PresenceUser> Off;
  bool operator==(const Presence&) const = default;
};

// The board's log no longer reaches the stream's position: events in between are missing, and the
// stream goes on from LastEventID. The consumer refreshes what it shows.
struct ResyncAll {
  int64_t LastEventID = 0;
  bool operator==(const ResyncAll&) const = default;
};

using Event = std::variant<ThreadCreated, PostCreated, PostEdited, PostDeleted, PostModerated, DMMessage, ModNotice,
                           Presence, ResyncAll>;

// The typed event of a frame's kind (compared exactly); none when the kind is not one of the seven.
std::optional<Event> EventOf(const EventFrame& f);

// The event's id; 0 for Presence and ResyncAll.
int64_t EventID(const Event& e);

// One page of the catch-up read (GET /v1/events).
struct EventPage {
  std::vector<EventFrame> Events;
  bool HasMore = false;
  int64_t NextSince = 0;
  int64_t LastEventID = 0;
  bool operator==(const EventPage&) const = default;
};
template <>
inline constexpr auto json::Fields<EventPage> = json::Table{
    json::Field{&EventPage::Events, "events"},
    json::Field{&EventPage::HasMore, "has_more"},
    json::Field{&EventPage::NextSince, "next_since"},
    json::Field{&EventPage::LastEventID, "last_event_id"},
};

// One message of the live WebSocket: an event's keys and those of the hello and presence frames.
struct liveFrame : EventFrame {
  std::vector<PresenceUser> On;
  std::vector<PresenceUser> Off;
  int64_t LastEventID = 0;
  int64_t KeepaliveSeconds = 0;
};
template <>
inline constexpr auto json::Fields<liveFrame> =
    json::Extend(json::Fields<EventFrame>, json::Field{&liveFrame::On, "on"}, json::Field{&liveFrame::Off, "off"},
                 json::Field{&liveFrame::LastEventID, "last_event_id"},
                 json::Field{&liveFrame::KeepaliveSeconds, "keepalive_seconds"});

}  // namespace nuvrel::client
