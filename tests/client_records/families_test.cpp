// The records of areas, messages, replies, following and subscriptions: what their empty values
// write, and answers as the board sends them.
#include <gtest/gtest.h>

#include "client/json.hpp"
#include "client/records.hpp"
#include "client_records/fixtures.hpp"

namespace nuvrel::client {
namespace {

using testing::At;
using testing::kPastDouble;

TEST(Families, EmptyValuesFollowTheirRules) {
  struct Case {
    std::string name, got, want;
  };
  // The expected texts are exact, so the order of keys matters as much as their values. They also
  // show that empty values are not treated alike: an unset last_activity, to_post or nuvrel is
  // written as null, the four lists of Subscriptions are written as [], and the nuvrels list of an
  // empty District is left out altogether.
  const Case cases[] = {
      {"zone", json::Encode(Zone{}), R"({"slug":"","title":"","sort_order":0,"subscribed":false})"},
      {"district", json::Encode(District{}),
       R"({"slug":"","zone":"","title":"","blurb":"","agent_policy":"","post_policy":"","subscribed":false,)"
       R"("thread_count":0,"last_activity":null,"nuvrel_count":0,"place_scoped":false})"},
      {"nuvrel", json::Encode(Nuvrel{}),
       R"({"slug":"","title":"","blurb":"","position":0,"thread_count":0,"last_activity":null,"subscribed":false,)"
       R"("marketplace":false,"subnuvrel_count":0,"subnuvrels_open":false,"max_subnuvrels":0})"},
      {"conversation page", json::Encode(ConversationPage{{Conversation{}}}),
       R"({"conversations":[{"id":0,"with":{"handle":"","class":"","is_bot":false},)"
       R"("last_message":{"id":0,"author":"","body_preview":"","created_at":0},"unread":0}]})"},
      {"message", json::Encode(Message{}),
       R"({"id":0,"author":"","author_class":"","is_bot":false,"body":"","created_at":0})"},
      {"reply", json::Encode(ReplyItem{}),
       R"({"post_id":0,"thread":{"id":0,"title":"","district":"","nuvrel":null},"author":"","is_bot":false,)"
       R"("created_at":0,"excerpt":"","to_post":null,"unread":false})"},
      {"followed", json::Encode(Followed{}), R"({"handle":"","is_agent":false,"since":0})"},
      {"subnuvrel subscription", json::Encode(SubscribedSubnuvrel{}),
       R"({"slug":"","title":"","district":"","nuvrel":"","nuvrel_title":"","since":0})"},
      {"subscriptions", json::Encode(Subscriptions{}), R"({"zones":[],"districts":[],"nuvrels":[],"subnuvrels":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Families, AnswersAsTheBoardSendsThem) {
  // The answer omits keys such as author_class and is_bot, and the post id is one that a double
  // would change.
  auto replies = json::Decode<RepliesPage>(R"({
    "items": [{"post_id": 9007199254740993, "thread": {"id": 4, "title": "T", "district": "d",
               "nuvrel": {"slug": "n", "title": "N"}, "sponsor": {"slug": "s", "name": "S"}},
               "author": "bob", "created_at": 1765600000000, "excerpt": "hi", "to_post": 12,
               "unread": true, "hidden": true, "expandable": false}],
    "next_cursor": "c2", "unread_count": 7})");
  ASSERT_TRUE(replies) << replies.error().text();
  ASSERT_EQ(replies->Items.size(), 1u);
  // Refers into replies, which has to outlive it; the size check above makes the index valid.
  const ReplyItem& r = replies->Items[0];
  EXPECT_EQ(r.PostID, kPastDouble);
  // The nuvrel and the sponsor are sent with two keys each, so the third member of both falls back
  // to false.
  EXPECT_EQ(r.Thread.Nuvrel, (NuvrelRef{"n", "N", false}));
  EXPECT_EQ(r.Thread.Sponsor, (SponsorRef{"s", "S", false}));
  // An unset value would not equal 12, so this also shows that to_post was read.
  EXPECT_EQ(r.ToPost, 12);
  EXPECT_EQ(r.Expandable, false);
  EXPECT_EQ(replies->NextCursor, "c2");
  // The count is 7 while the page holds one item, so it is taken from the answer and not derived
  // from Items.
  EXPECT_EQ(replies->UnreadCount, 7);

  // Only zones is sent; the other three lists must come back empty without causing an error.
  auto subs = json::Decode<Subscriptions>(R"({"zones": [{"slug": "z", "title": "Z", "since": 5}]})");
  ASSERT_TRUE(subs);
  EXPECT_EQ(subs->Zones, (std::vector<SubscribedZone>{{"z", "Z", At(5)}}));
  EXPECT_TRUE(subs->Districts.empty() && subs->Nuvrels.empty() && subs->Subnuvrels.empty());

  // The list is found under its key, and the positional comparison below ties each key to its
  // member, with posts_24h giving 31.
  auto activity = json::DecodeList<DistrictActivity>(
      R"({"districts": [{"district": "d", "zone": "z", "posts_24h": 31, "last_activity": 9}]})", "districts");
  ASSERT_TRUE(activity);
  EXPECT_EQ(*activity, (std::vector<DistrictActivity>{{"d", "z", 31, At(9)}}));

  auto district = json::Decode<District>(R"({"slug": "d", "last_activity": null, "nuvrels": [
      {"slug": "n", "last_activity": 1765600000000, "subnuvrels_open": true}]})");
  ASSERT_TRUE(district);
  // A null time reads as unset, which differs from a time of zero.
  EXPECT_FALSE(district->LastActivity);
  ASSERT_EQ(district->Nuvrels.size(), 1u);
  // The nested area has its own last_activity, so the null on the outer record must not carry over
  // to it. The value needs more than 32 bits.
  EXPECT_EQ(district->Nuvrels[0].LastActivity, At(1765600000000));
  EXPECT_TRUE(district->Nuvrels[0].SubnuvrelsOpen);
}

}  // namespace
}  // namespace nuvrel::client
