/*
 * Checks how the flat EventFrame read from JSON becomes a typed event, and how frames and pages
 * survive decoding and encoding. `EventOf` picks the type from the kind text and copies over the
 * fields that type has; an unknown kind gives no event.
 */
#include <gtest/gtest.h>

#include "client/events.hpp"
#include "client/json.hpp"

namespace nuvrel::client {
namespace {

using namespace std::chrono_literals;

// Fills in fields that many kinds do not use, so a conversion has plenty to ignore.
EventFrame full(std::string kind) {
  return EventFrame{.EventID = 12,
                    .Kind = std::move(kind),
                    .District = "d",
                    .ThreadID = 3,
                    .PostID = 4,
                    .ConversationID = 5,
                    .DMMessageID = 6,
                    .ReplyToMe = true,
                    .Author = "ana",
                    .AuthorClass = "member",
                    .IsBot = true,
                    .Title = "t",
                    .TitleHidden = true,
                    .TitleHiddenRule = 9,
                    .CreatedAt = Time(1000ms)};
}

TEST(EventOf, KindsTellApartByTypeAndKeepOnlyTheirFields) {
  const EventFrame f = full("post_edited");
  auto ev = EventOf(f);
  ASSERT_TRUE(ev);
  const auto* edited = std::get_if<PostEdited>(&*ev);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->ReplyToMe, true);
  EXPECT_EQ(edited->PostID, 4);

  auto notice = EventOf(full("mod_notice"));
  ASSERT_TRUE(notice);
  // The post ID is kept, while the thread, author and title set in the frame have no place in this
  // type.
  EXPECT_EQ(std::get<ModNotice>(*notice), (ModNotice{12, 4, Time(1000ms)}));

  auto dm = EventOf(full("dm_message"));
  ASSERT_TRUE(dm);
  EXPECT_EQ(std::get<DMMessage>(*dm), (DMMessage{12, 5, 6, "ana", "member", true, Time(1000ms)}));

  for (const char* kind : {"thread_created", "post_created", "post_deleted", "post_moderated"}) {
    auto e = EventOf(full(kind));
    ASSERT_TRUE(e) << kind;
    EXPECT_EQ(EventID(*e), 12) << kind;
  }
}

TEST(EventOf, KindsCompareExactly) {
  // Case, a hyphen, a trailing space or an empty kind is enough to be refused. "hello" and
  // "presence" are not turned into events here either.
  for (const char* kind :
       {"Post_created", "POST_CREATED", "post-created", "hello", "presence", "", "thread_created "}) {
    EXPECT_FALSE(EventOf(full(kind))) << kind;
  }
}

TEST(EventOf, ThreadCreatedWithoutHiddenTitle) {
  auto f = json::Decode<EventFrame>(R"({"event_id":7,"kind":"thread_created","title":"Hi","thread_id":2})");
  ASSERT_TRUE(f) << f.error().text();
  auto ev = EventOf(*f);
  ASSERT_TRUE(ev);
  const auto& t = std::get<ThreadCreated>(*ev);
  EXPECT_EQ(t.Title, "Hi");
  // Missing keys leave the defaults, so a title without a hidden mark counts as shown.
  EXPECT_FALSE(t.TitleHidden);
  EXPECT_EQ(t.TitleHiddenRule, 0);
}

TEST(EventID, ZeroForPresenceAndResync) {
  EXPECT_EQ(EventID(Event{Presence{}}), 0);
  // The 42 held by ResyncAll is not reported as an event ID.
  EXPECT_EQ(EventID(Event{ResyncAll{42}}), 0);
  EXPECT_EQ(EventID(Event{ModNotice{.EventID = 12}}), 12);
}

TEST(EventFrame, WritesOnlyTheKeysThatAreSet) {
  EventFrame f;
  f.EventID = 1;
  f.Kind = "mod_notice";
  f.PostID = 4;
  const std::string text = json::Encode(f);
  EXPECT_EQ(text.find("district"), std::string::npos) << text;
  EXPECT_EQ(text.find("title"), std::string::npos) << text;
  // Author is written even when empty, unlike the district and title.
  EXPECT_NE(text.find("\"author\""), std::string::npos) << text;
  auto back = json::Decode<EventFrame>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, f);
}

TEST(EventPage, MissingListIsEmptyAndWrongTypesFail) {
  auto page = json::Decode<EventPage>(R"({"has_more":true,"next_since":9,"last_event_id":10})");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->Events.empty());
  EXPECT_EQ(page->NextSince, 9);
  EXPECT_FALSE(json::Decode<EventPage>(R"({"events":{}})"));
  // A number in quotes is refused, not converted, and one bad entry fails the whole page.
  EXPECT_FALSE(json::Decode<EventPage>(R"({"events":[{"event_id":"7"}]})"));
}

}  // namespace
}  // namespace nuvrel::client
