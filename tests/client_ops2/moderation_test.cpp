// Moderation operations against the test board: what each sends, and what it reads back.
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "client/records_moderation.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Moderation = testing::BoardTest;

TEST_F(Moderation, Requests) {
  auto& c = *client;
  ExpectSent([&] { return c.Rules(ctx); }, "GET", "/v1/rules", "");
  // ExpectSent clears the log only before its operation, so the request can still be examined
  // here.
  EXPECT_FALSE(Sent().HeaderValue("Authorization")) << "the rules are public";
  ExpectSent([&] { return c.CreateReport(ctx, {.PostID = 5, .RuleID = 1}); }, "POST", "/v1/reports",
             R"({"rule_id":1,"post_id":5})");
  // The post id of -1 is left out, just as an unset one would be, while rule 0 is written.
  // MoveToDebate differs: it sends negative ids.
  ExpectSent(
      [&] {
        return c.CreateReport(ctx,
                              {.PostID = -1, .DMMessageID = 8, .RuleID = 0, .Note = "n", .EvidenceURL = "https://e"});
      },
      "POST", "/v1/reports", R"({"rule_id":0,"dm_message_id":8,"note":"n","evidence_url":"https://e"})");
  // This id is 2^53 + 1, which a double cannot hold: a detour through floating point would put
  // 9007199254740992 in the path.
  ExpectSent([&] { return c.ExpandHidden(ctx, 9007199254740993); }, "GET", "/v1/posts/9007199254740993/hidden", "");
  ExpectSent([&] { return c.Notices(ctx); }, "GET", "/v1/me/notices", "");
  ExpectSent([&] { return c.CreateAppeal(ctx, 40, ""); }, "POST", "/v1/appeals",
             R"({"mod_action_id":40,"statement":""})");
  ExpectSent([&] { return c.ModLog(ctx, "", 0); }, "GET", "/v1/mod-log", "");
  // A space in a query value becomes a plus sign, whereas in a path segment it becomes %20. The
  // call above shows that an empty cursor and a limit of 0 are left out.
  ExpectSent([&] { return c.ModLog(ctx, "a b", 20); }, "GET", "/v1/mod-log?cursor=a+b&limit=20", "");
  ExpectSent([&] { return c.Blocks(ctx); }, "GET", "/v1/blocks", "");
  ExpectSent([&] { return c.AddBlock(ctx, "bob"); }, "POST", "/v1/blocks", R"({"handle":"bob"})");
}

TEST_F(Moderation, Answers) {
  auto rules = client->Rules(ctx);
  ASSERT_TRUE(rules) << rules.error().text();
  EXPECT_FALSE(rules->Draft());
  EXPECT_EQ(rules->Rules.at(0).Key, "disruption");

  auto notices = client->Notices(ctx);
  ASSERT_TRUE(notices);
  EXPECT_EQ(notices->at(0).ModActionID, 40);
  // The appeal takes its id from the notice, so the test follows the path of a user who answers a
  // notice.
  auto appeal = client->CreateAppeal(ctx, notices->at(0).ModActionID, "it was on topic");
  ASSERT_TRUE(appeal);
  EXPECT_EQ(appeal->ModActionID, 40);
  EXPECT_EQ(appeal->Statement, "it was on topic");

  auto hidden = client->ExpandHidden(ctx, 12);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->ID, 12);
  // A post that answers no other has no parent, which is an unset optional and not an id of 0.
  EXPECT_FALSE(hidden->ParentPost);

  auto log = client->ModLog(ctx, "", 0);
  ASSERT_TRUE(log);
  // This is the value to pass as the cursor of the next ModLog call to get the following page.
  EXPECT_EQ(log->NextCursor, "p2");
  EXPECT_EQ(log->Entries.at(0).Action, "hide");
}

// A block is created once (201); adding it again is a success that created nothing (200). The list
// reads back what was added and the removal names the block's id.
TEST_F(Moderation, BlocksAreKept) {
  auto first = client->AddBlock(ctx, "bob");
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_TRUE(first->Created);
  auto again = client->AddBlock(ctx, "bob");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->Created);
  // The whole record is compared, so the repeated add must return the existing block with the same
  // id.
  EXPECT_EQ(again->Block, first->Block);

  auto list = client->Blocks(ctx);
  ASSERT_TRUE(list);
  // One entry after two adds shows that the second stored no duplicate.
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).Handle, "bob");

  ExpectSent([&] { return client->RemoveBlock(ctx, first->Block.ID); }, "DELETE",
             "/v1/blocks/" + std::to_string(first->Block.ID), "");
  // The list is read again because the removal's own success does not show that the block is gone.
  list = client->Blocks(ctx);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());

  // An unknown handle is a failure, unlike a repeated one, and must carry some text to show.
  auto missing = client->AddBlock(ctx, "nobody");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().text().empty());
}

}  // namespace
}  // namespace nuvrel::client
