// Debate move operations against the test board: the bodies they send and the answers they read.
#include <gtest/gtest.h>

#include "client/records_debate.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Debate = testing::BoardTest;

TEST_F(Debate, Requests) {
  auto& c = *client;
  // Only 0 leaves the post out: a negative id is the board's to refuse.
  ExpectSent([&] { return c.MoveToDebate(ctx, 7, {}); }, "POST", "/v1/threads/7/debate", "{}");
  // With -3 the id is written as it stands, which shows that the test for leaving it out is for 0
  // and not for values below 1.
  ExpectSent([&] { return c.MoveToDebate(ctx, 7, {.PostID = -3, .Title = "t", .RuleID = 2, .Note = "n"}); }, "POST",
             "/v1/threads/7/debate", R"({"post_id":-3,"title":"t","rule_id":2,"note":"n"})");
  // The undo always writes its note, even when empty, whereas MoveToDebate leaves an empty one
  // out.
  ExpectSent([&] { return c.UndoMove(ctx, 77, ""); }, "POST", "/v1/moves/77/undo", R"({"note":""})");
  ExpectSent([&] { return c.SuggestMove(ctx, 7, 0); }, "POST", "/v1/threads/7/debate/suggest", "{}");
  ExpectSent([&] { return c.SuggestMove(ctx, 7, 9); }, "POST", "/v1/threads/7/debate/suggest", R"({"post_id":9})");
  // A named subnuvrel identifies the place alone, so the district is dropped from the body.
  // Without one, as in the next call, district and nuvrel are both sent, even when empty.
  ExpectSent([&] { return c.SetDebatePlace(ctx, {.District = "tech", .Subnuvrel = "rust", .Enabled = true}); }, "PUT",
             "/v1/debate-places", R"({"enabled":true,"subnuvrel":"rust"})");
  ExpectSent([&] { return c.SetDebatePlace(ctx, {.Note = "closing"}); }, "PUT", "/v1/debate-places",
             R"({"enabled":false,"district":"","nuvrel":"","note":"closing"})");
}

TEST_F(Debate, Answers) {
  auto moved = client->MoveToDebate(ctx, 7, {.PostID = 9});
  ASSERT_TRUE(moved) << moved.error().text();
  // Naming a post makes the move a branch rooted at that post, here 9.
  EXPECT_EQ(moved->Move.Kind, "branch");
  EXPECT_EQ(moved->Move.RootPost, 9);
  EXPECT_NE(moved->ActionID, 0);
  // The undo takes the id of the move, not the ActionID that came with it.
  auto back = client->UndoMove(ctx, moved->Move.ID, "");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Move.ID, moved->Move.ID);
  auto place = client->SetDebatePlace(ctx, {.District = "tech", .Nuvrel = "general", .Enabled = true});
  ASSERT_TRUE(place);
  // The answer joins district and nuvrel with a slash.
  EXPECT_EQ(place->Place, "tech/general");
  EXPECT_TRUE(place->Enabled);
}

}  // namespace
}  // namespace nuvrel::client
