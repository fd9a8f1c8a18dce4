// Messages, read state, presence, mutes, replies, follows, discover and subscriptions. The seed has
// mira and teo's conversation 7 (messages 8 and 9), mira's mute 10 and mira following teo.
#include "ops_fixture.hpp"

namespace nuvrel::client {
namespace {

using testboard::Fault;

// Covers messages, read marks, presence, mutes, replies, follows, discovery and subscriptions
// against the in-process board. The table test fixes what each call sends; the later tests check
// what comes back, first for odd or failing answers planted as faults, then for real exchanges. In
// the longest test two clients, mira and teo, share one board, and every count there builds on the
// seed and on the steps before it, so its order cannot be changed freely.
TEST_F(OpsTest, MemberOperationsSendTheirRequests) {
  // Left at its defaults, which must produce a request without any query.
  DiscoverOpts all;
  DiscoverOpts fresh;
  // The fields are set in a different order from the expected query, whose keys are sorted:
  // exclude_subscribed, limit, sort.
  fresh.Sort = "recent";
  fresh.Limit = 10;
  fresh.ExcludeSubscribed = true;
  // An empty cursor and a limit of 0 are left out of the query, so ("", 0) sends none and ("5",
  // 10) sends cursor=5&limit=10. Replies page with "before" where the others use "cursor".
  // RepliesSeen follows the same idea in its body: 42 sends {"through": 42}, while 0 sends no body
  // and means all. The handle "../me" goes out as ..%2Fme, a single path segment, so it cannot
  // climb to another route; the board then refuses it.
  runTable({
      {"Conversations, first page", [](Client& c, const Context& x) { return done(c.Conversations(x, "", 0)); }, "GET",
       "/v1/dms", ""},
      {"Conversations, next page", [](Client& c, const Context& x) { return done(c.Conversations(x, "5", 10)); }, "GET",
       "/v1/dms", "cursor=5&limit=10"},
      {"DMMessages", [](Client& c, const Context& x) { return done(c.DMMessages(x, 7, "", 20)); }, "GET",
       "/v1/dms/7/messages", "limit=20"},
      {"SendDM", [](Client& c, const Context& x) { return done(c.SendDM(x, "teo", "hi")); }, "POST", "/v1/dms", "",
       Doc{{"to", "teo"}, {"body", "hi"}}},
      {"ReplyDM", [](Client& c, const Context& x) { return done(c.ReplyDM(x, 7, "yo")); }, "POST", "/v1/dms/7/messages",
       "", Doc{{"body", "yo"}}},
      {"PutReadState", [](Client& c, const Context& x) { return done(c.PutReadState(x, "dm", 7, 9)); }, "PUT",
       "/v1/read-state", "", Doc{{"kind", "dm"}, {"target_id", 7}, {"last_read_id", 9}}},
      {"Unread", [](Client& c, const Context& x) { return done(c.Unread(x)); }, "GET", "/v1/me/unread", ""},
      {"Presence", [](Client& c, const Context& x) { return done(c.Presence(x)); }, "GET", "/v1/presence", ""},
      {"DistrictActivity", [](Client& c, const Context& x) { return done(c.DistrictActivity(x)); }, "GET",
       "/v1/presence/districts", ""},
      {"Mutes", [](Client& c, const Context& x) { return done(c.Mutes(x)); }, "GET", "/v1/mutes", ""},
      {"AddMute", [](Client& c, const Context& x) { return done(c.AddMute(x, "tag", "rust")); }, "POST", "/v1/mutes",
       "", Doc{{"kind", "tag"}, {"value", "rust"}}},
      {"RemoveMute", [](Client& c, const Context& x) { return c.RemoveMute(x, 10); }, "DELETE", "/v1/mutes/10", ""},
      {"Replies, first page", [](Client& c, const Context& x) { return done(c.Replies(x, "", 0)); }, "GET",
       "/v1/me/replies", ""},
      {"Replies, older", [](Client& c, const Context& x) { return done(c.Replies(x, "100", 5)); }, "GET",
       "/v1/me/replies", "before=100&limit=5"},
      {"RepliesSeen through a post", [](Client& c, const Context& x) { return done(c.RepliesSeen(x, 42)); }, "POST",
       "/v1/me/replies/seen", "", Doc{{"through", 42}}},
      {"RepliesSeen, all", [](Client& c, const Context& x) { return done(c.RepliesSeen(x, 0)); }, "POST",
       "/v1/me/replies/seen", ""},
      {"Follow", [](Client& c, const Context& x) { return c.Follow(x, "teo"); }, "POST", "/v1/users/teo/follow", ""},
      {"Unfollow", [](Client& c, const Context& x) { return c.Unfollow(x, "teo"); }, "DELETE", "/v1/users/teo/follow",
       ""},
      {"Follow an escaped handle",
       [](Client& c, const Context& x) { return c.Follow(x, "../me"); },
       "POST",
       "/v1/users/..%2Fme/follow",
       "",
       {},
       false},
      {"Following", [](Client& c, const Context& x) { return done(c.Following(x)); }, "GET", "/v1/me/following", ""},
      {"FollowActivity", [](Client& c, const Context& x) { return done(c.FollowActivity(x, "", 3)); }, "GET",
       "/v1/me/following/activity", "limit=3"},
      {"Discover", [&](Client& c, const Context& x) { return done(c.Discover(x, all)); }, "GET", "/v1/threads", ""},
      {"Discover, excluding subscriptions", [&](Client& c, const Context& x) { return done(c.Discover(x, fresh)); },
       "GET", "/v1/threads", "exclude_subscribed=true&limit=10&sort=recent"},
      {"MySubscriptions", [](Client& c, const Context& x) { return done(c.MySubscriptions(x)); }, "GET",
       "/v1/me/subscriptions", ""},
  });
}

TEST_F(OpsTest, AddMuteTellsWhetherItWasCreated) {
  auto added = mira->AddMute(ctx, "user", "teo");
  ASSERT_TRUE(added) << added.error().text();
  EXPECT_TRUE(added->Created);
  // Adding the same mute again succeeds and returns the existing record, with Created as the
  // difference.
  auto again = mira->AddMute(ctx, "user", "teo");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->Created);
  EXPECT_EQ(again->Mute, added->Mute);
  auto mutes = mira->Mutes(ctx);
  ASSERT_TRUE(mutes);
  // The seeded mute plus the new one; the repeated call added nothing.
  EXPECT_EQ(mutes->size(), 2u);
  EXPECT_EQ(refused(mira->RemoveMute(ctx, 123456)), "not_found");
}

TEST_F(OpsTest, ListsReadBareUnderTheirKeyOrNull) {
  struct Case {
    std::string answer;
    std::size_t mutes;
  };
  // One mute from the bare list, two from the keyed list, none from null. The entries of the
  // second case have nothing but an id, which is enough to decode.
  for (const Case& c : {Case{R"([{"id":1,"kind":"tag","value":"a"}])", 1}, Case{R"({"mutes":[{"id":1},{"id":2}]})", 2},
                        Case{R"({"mutes":null})", 0}}) {
    SCOPED_TRACE(c.answer);
    const int id = board->AddFault(Fault::Reply(200, c.answer).On("GET", "/v1/mutes"));
    auto mutes = mira->Mutes(ctx);
    ASSERT_TRUE(mutes) << mutes.error().text();
    EXPECT_EQ(mutes->size(), c.mutes);
    // Removed so that the next case is answered by its own fault.
    board->RemoveFault(id);
  }
  // Just one of the four subscription lists is present, and the absent ones must read as empty.
  board->AddFault(
      Fault::Reply(200, R"({"zones":[{"slug":"tech","title":"T","since":5}]})").On("GET", "/v1/me/subscriptions"));
  auto subs = mira->MySubscriptions(ctx);
  ASSERT_TRUE(subs);
  EXPECT_EQ(subs->Zones.size(), 1u);
  EXPECT_TRUE(subs->Districts.empty() && subs->Nuvrels.empty() && subs->Subnuvrels.empty());
  // The list sits under "districts", the key this read unwraps.
  board->AddFault(
      Fault::Reply(200, R"({"districts":[{"district":"cooking","posts_24h":3}]})").On("GET", "/v1/presence/districts"));
  auto activity = mira->DistrictActivity(ctx);
  ASSERT_TRUE(activity);
  ASSERT_EQ(activity->size(), 1u);
  EXPECT_EQ((*activity)[0].Posts24h, 3);
}

// A list read answered 200 with nothing (or white space) in the body did not say the list is empty.
TEST_F(OpsTest, BlankListAnswerIsAFailure) {
  // The four routes are planted before any of the reads, each with a body of one space and a
  // newline.
  for (const char* path : {"/v1/me/keys", "/v1/mutes", "/v1/presence/districts", "/v1/blocks"}) {
    board->AddFault(Fault::Reply(200, " \n", "").On("GET", path));
  }
  // A generic lambda, because each read returns a different result type. A failed ASSERT leaves
  // only the lambda, so the remaining reads are still checked.
  auto expectBlankFailure = [](const auto& got, std::string_view name) {
    ASSERT_FALSE(got) << name << " took a blank answer for an empty list";
    // Only the start of the message is fixed here; the rest may vary between operations.
    EXPECT_TRUE(got.error().text().starts_with("unexpected server response: ")) << got.error().text();
  };
  expectBlankFailure(mira->ListKeys(ctx), "ListKeys");
  expectBlankFailure(mira->Mutes(ctx), "Mutes");
  expectBlankFailure(mira->DistrictActivity(ctx), "DistrictActivity");
  expectBlankFailure(mira->Blocks(ctx), "Blocks");
}

TEST_F(OpsTest, EmptyHandleOrSlugIsRefusedBeforeSending) {
  // The calls run while the array is being built, before the loop starts. done() reduces the two
  // record results to a Status so that all four fit one element type.
  const std::pair<const char*, Status> cases[] = {
      {"Follow", mira->Follow(ctx, "")},
      {"Unfollow", mira->Unfollow(ctx, "")},
      {"Profile", done(mira->Profile(ctx, ""))},
      {"District", done(mira->District(ctx, ""))},
  };
  for (const auto& [name, st] : cases) {
    ASSERT_FALSE(st) << name;
    EXPECT_NE(st.error().text().find("a name in the request path is empty"), std::string::npos) << st.error().text();
  }
  // An empty name would leave a doubled slash, as in /v1/users//follow, or a trailing one, as in
  // /v1/districts/. Finding neither in the log shows that no such path was sent.
  for (const auto& r : board->Log()) EXPECT_TRUE(r.path.find("//") == std::string::npos && !r.path.ends_with('/')) << r.path;
}

TEST_F(OpsTest, FailuresGiveNoRecord) {
  // The empty method and "*" make one fault cover all three calls below, which differ in method
  // and path.
  board->AddFault(Fault::Refuse(429, "rate_limited", "slow down").On("", "*"));
  // refused() gives "succeeded" for a result that holds a record, so comparing with the code also
  // proves that there is none.
  EXPECT_EQ(refused(mira->AddMute(ctx, "tag", "x")), "rate_limited");
  EXPECT_EQ(refused(mira->RepliesSeen(ctx, 0)), "rate_limited");
  EXPECT_EQ(refused(mira->Conversations(ctx, "", 0)), "rate_limited");
}

// Two members talk and answer each other; each side sees its unread counts move.
TEST_F(OpsTest, MessagesAndRepliesBetweenTwoMembers) {
  auto teoKey = *keystore::GenerateEphemeral();
  // The board must know the device before teo's client makes its first call, because that client
  // signs in with this key.
  ASSERT_TRUE(board->AddDevice("teo", teoKey->PublicBase64()));
  auto teo = clientFor("teo", teoKey);

  auto convs = mira->Conversations(ctx, "", 0);
  ASSERT_TRUE(convs);
  ASSERT_EQ(convs->Conversations.size(), 1u);
  EXPECT_EQ(convs->Conversations[0].With.Handle, "teo");
  // The seed leaves one message unread for mira, the base for the counts that follow.
  EXPECT_EQ(convs->Conversations[0].Unread, 1);
  auto sent = teo->ReplyDM(ctx, 7, "See you at six.");
  ASSERT_TRUE(sent) << sent.error().text();
  auto unread = mira->Unread(ctx);
  ASSERT_TRUE(unread);
  // The seeded unread message and the one teo just sent, 1 + 1.
  EXPECT_EQ(unread->DMUnread, 2);
  // The mark is a message id and covers everything up to it, so marking the newest message brings
  // the count to 0.
  auto read = mira->PutReadState(ctx, "dm", 7, sent->ID);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->LastReadID, sent->ID);
  EXPECT_EQ(mira->Unread(ctx)->DMUnread, 0);
  auto msgs = mira->DMMessages(ctx, 7, "", 0);
  ASSERT_TRUE(msgs);
  // Messages run from oldest to newest, which puts the one just sent at the back.
  EXPECT_EQ(msgs->Messages.back().Body, "See you at six.");

  // teo answered mira's post 3 and her thread 2 in the seed; one more arrives.
  auto replies = mira->Replies(ctx, "", 0);
  ASSERT_TRUE(replies);
  ASSERT_EQ(replies->Items.size(), 2u);
  EXPECT_EQ(replies->UnreadCount, 2);
  // An answer to the thread itself has no target post, while an answer to a post names it.
  EXPECT_EQ(replies->Items[0].ToPost, std::nullopt);
  EXPECT_EQ(replies->Items[1].ToPost, 3);
  // Marks up to the second item. The result is the number still unread, 1 of 2, so the first item
  // is the later post and the list runs newest first.
  auto seen = mira->RepliesSeen(ctx, replies->Items[1].PostID);
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, 1);
  ASSERT_TRUE(teo->Reply(ctx, 2, "One more thing.", std::nullopt));
  // One reply left over from the partial mark and the one just posted.
  EXPECT_EQ(mira->Unread(ctx)->RepliesUnread, 2);
  // Passing 0 marks everything. The fallback of -1 keeps a failed call from passing as a count of
  // 0.
  EXPECT_EQ(mira->RepliesSeen(ctx, 0).value_or(-1), 0);

  auto activity = mira->FollowActivity(ctx, "", 0);
  ASSERT_TRUE(activity);
  ASSERT_FALSE(activity->Items.empty());
  // The newest activity comes first, so this relies on teo's reply a few lines up being his latest
  // post.
  EXPECT_EQ(activity->Items[0].Excerpt, "One more thing.");
  auto followers = mira->Following(ctx);
  ASSERT_TRUE(followers);
  // Despite the variable's name, these are the members mira follows, which in the seed is teo
  // alone.
  ASSERT_EQ(followers->size(), 1u);
  EXPECT_EQ((*followers)[0].Handle, "teo");

  auto presence = mira->Presence(ctx);
  ASSERT_TRUE(presence);
  // Both clients have called the board by now, and both are counted.
  EXPECT_EQ(presence->Count, 2);

  // Discover leaves out the subscribed district's threads when asked.
  DiscoverOpts fresh;
  fresh.ExcludeSubscribed = true;
  auto discover = mira->Discover(ctx, fresh);
  ASSERT_TRUE(discover);
  ASSERT_EQ(discover->Threads.size(), 1u);
  EXPECT_EQ(discover->Threads[0].District, "cooking");
}

TEST_F(OpsTest, NuvrelAndSubnuvrelSubscriptionsAreKeptPerMember) {
  // A nuvrel is named by its district and slug together, a subnuvrel by its slug alone; the
  // records read back below keep the same parts.
  ASSERT_TRUE(mira->SubscribeNuvrel(ctx, "garden", "roses"));
  ASSERT_TRUE(mira->SubscribeSubnuvrel(ctx, "rust"));
  auto subs = mira->MySubscriptions(ctx);
  ASSERT_TRUE(subs) << subs.error().text();
  ASSERT_EQ(subs->Nuvrels.size(), 1u);
  EXPECT_EQ(subs->Nuvrels[0].District, "garden");
  EXPECT_EQ(subs->Nuvrels[0].Slug, "roses");
  ASSERT_EQ(subs->Subnuvrels.size(), 1u);
  EXPECT_EQ(subs->Subnuvrels[0].Slug, "rust");
  ASSERT_TRUE(mira->UnsubscribeNuvrel(ctx, "garden", "roses"));
  // The earlier result is a copy of an older answer, so the change shows only after a new read.
  subs = mira->MySubscriptions(ctx);
  ASSERT_TRUE(subs);
  EXPECT_TRUE(subs->Nuvrels.empty());
  // Leaving the nuvrel must not touch the other kind of subscription.
  EXPECT_EQ(subs->Subnuvrels.size(), 1u);
}

}  // namespace
}  // namespace nuvrel::client
