/*
 * Turns the flat wire record of an event into the typed event its kind names, and reads the id
 * back out of a typed event. It also instantiates the JSON codecs for the frame, the catch-up page
 * and the live message.
 */
#include "client/events.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {
namespace {

template <class P>
P postOf(const EventFrame& f) {
  P p;
  p.EventID = f.EventID;
  p.District = f.District;
  p.ThreadID = f.ThreadID;
  p.PostID = f.PostID;
  p.Author = f.Author;
  p.AuthorClass = f.AuthorClass;
  p.IsBot = f.IsBot;
  p.CreatedAt = f.CreatedAt;
  p.ReplyToMe = f.ReplyToMe;
  return p;
}

}  // namespace

NUVREL_JSON_CODEC(EventFrame)
NUVREL_JSON_CODEC(EventPage)
NUVREL_JSON_CODEC(liveFrame)

std::optional<Event> EventOf(const EventFrame& f) {
  const std::string& k = f.Kind;
  if (k == "thread_created") {
    // Filled by position, so the order must follow ThreadCreated's declaration: swapping ThreadID
    // and PostID would still compile.
    return ThreadCreated{f.EventID, f.District, f.ThreadID,    f.PostID,          f.Author,   f.AuthorClass,
                         f.IsBot,   f.Title,    f.TitleHidden, f.TitleHiddenRule, f.CreatedAt};
  }
  if (k == "post_created") return postOf<PostCreated>(f);
  if (k == "post_edited") return postOf<PostEdited>(f);
  if (k == "post_deleted") return postOf<PostDeleted>(f);
  if (k == "post_moderated") return postOf<PostModerated>(f);
  if (k == "dm_message") {
    return DMMessage{f.EventID, f.ConversationID, f.DMMessageID, f.Author, f.AuthorClass, f.IsBot, f.CreatedAt};
  }
  if (k == "mod_notice") return ModNotice{f.EventID, f.PostID, f.CreatedAt};
  return std::nullopt;
}

int64_t EventID(const Event& e) {
  return std::visit(
      [](const auto& v) -> int64_t {
        using T = std::decay_t<decltype(v)>;
        // These two have no EventID member, so the branch must be constexpr to compile. The
        // position in ResyncAll's LastEventID is not returned.
        if constexpr (std::is_same_v<T, Presence> || std::is_same_v<T, ResyncAll>) {
          return 0;
        } else {
          return v.EventID;
        }
      },
      e);
}

}  // namespace nuvrel::client
