// Areas, thread lists, threads and posts: what each operation sends, and the board's answers read
// back. The seed has mira's thread 2 (post 3) in programming, stewarded by teo.
#include "ops_fixture.hpp"

#include "client/events.hpp"

namespace nuvrel::client {
namespace {

using testboard::Fault;

// Covers areas, thread lists, threads, posts and the events that writes cause, all against the
// in-process board. limit() builds list options with a page size and everything else at its
// default. After the request table, the tests write through the client and then read the result
// back by another call, so they check what the board stored and not just what it answered. Tests
// that look at events first note the last event id and later read from there, which shows the
// effects of their own writes alone.
ListOpts limit(int64_t n) {
  ListOpts o;
  o.Limit = n;
  return o;
}

TEST_F(OpsTest, ThreadOperationsSendTheirRequests) {
  // The option sets are captured by reference in the table's lambdas, which is sound because
  // runTable finishes before they go out of scope.
  ListOpts hotCpp;
  hotCpp.Sort = "hot";
  hotCpp.Nuvrel = "cpp";
  ListOpts tagPage;
  tagPage.Tag = "cpp";
  tagPage.Cursor = "1";
  // An explicit empty array. A thread without tags still sends "tags": [], and a default Doc in
  // its place would be null and not match.
  const Doc none = Doc::array();
  // A limit of 0 means no limit key, while 25 gives limit=25. The slug "a/b c" becomes a%2Fb%20c,
  // so neither the slash nor the space can alter the route. A reply to the thread sends
  // parent_post as null instead of leaving it out, whereas "nuvrel", "connected" and
  // "agents_may_answer" appear just when they are set. Rows marked false are refused by the board,
  // but what they sent is still compared.
  runTable({
      {"Zones", [](Client& c, const Context& x) { return done(c.Zones(x)); }, "GET", "/v1/zones", ""},
      {"SubscribeZone", [](Client& c, const Context& x) { return c.SubscribeZone(x, "tech"); }, "POST",
       "/v1/zones/tech/subscribe", ""},
      {"UnsubscribeZone", [](Client& c, const Context& x) { return c.UnsubscribeZone(x, "tech"); }, "DELETE",
       "/v1/zones/tech/subscribe", ""},
      {"Districts of every zone", [](Client& c, const Context& x) { return done(c.Districts(x, "")); }, "GET",
       "/v1/districts", ""},
      {"Districts of a zone", [](Client& c, const Context& x) { return done(c.Districts(x, "tech")); }, "GET",
       "/v1/districts", "zone=tech"},
      {"District", [](Client& c, const Context& x) { return done(c.District(x, "programming")); }, "GET",
       "/v1/districts/programming", ""},
      {"A slug stays one segment",
       [](Client& c, const Context& x) { return done(c.District(x, "a/b c")); },
       "GET",
       "/v1/districts/a%2Fb%20c",
       "",
       {},
       false},
      {"SubscribeDistrict", [](Client& c, const Context& x) { return c.SubscribeDistrict(x, "cooking"); }, "POST",
       "/v1/districts/cooking/subscribe", ""},
      {"UnsubscribeDistrict", [](Client& c, const Context& x) { return c.UnsubscribeDistrict(x, "cooking"); }, "DELETE",
       "/v1/districts/cooking/subscribe", ""},
      {"DistrictThreads, limit 0",
       [](Client& c, const Context& x) { return done(c.DistrictThreads(x, "programming", limit(0))); }, "GET",
       "/v1/districts/programming/threads", ""},
      {"DistrictThreads, limit 25",
       [](Client& c, const Context& x) { return done(c.DistrictThreads(x, "programming", limit(25))); }, "GET",
       "/v1/districts/programming/threads", "limit=25"},
      {"ZoneThreads", [&](Client& c, const Context& x) { return done(c.ZoneThreads(x, "tech", hotCpp)); }, "GET",
       "/v1/zones/tech/threads", "nuvrel=cpp&sort=hot"},
      {"Feed", [&](Client& c, const Context& x) { return done(c.Feed(x, tagPage)); }, "GET", "/v1/feed",
       "cursor=1&tag=cpp"},
      {"Thread", [](Client& c, const Context& x) { return done(c.Thread(x, 2)); }, "GET", "/v1/threads/2", ""},
      {"CreateThread without tags",
       [](Client& c, const Context& x) { return done(c.CreateThread(x, "programming", "T", "B", {})); }, "POST",
       "/v1/districts/programming/threads", "", Doc{{"title", "T"}, {"body", "B"}, {"tags", none}}},
      {"CreateThread, connected",
       [](Client& c, const Context& x) {
         // The flag travels in the context, not as an argument of CreateThread. The plain context
         // in the row before gives a body without "connected".
         return done(c.CreateThread(WithConnected(x), "programming", "T", "B", {"cpp"}));
       },
       "POST", "/v1/districts/programming/threads", "",
       Doc{{"title", "T"}, {"body", "B"}, {"tags", {"cpp"}}, {"connected", true}}},
      {"CreateThreadInNuvrel",
       [](Client& c, const Context& x) { return done(c.CreateThreadInNuvrel(x, "programming", "cpp", "T", "B", {})); },
       "POST", "/v1/districts/programming/threads", "",
       Doc{{"title", "T"}, {"body", "B"}, {"tags", none}, {"nuvrel", "cpp"}}},
      {"Reply to the thread", [](Client& c, const Context& x) { return done(c.Reply(x, 2, "R", std::nullopt)); },
       "POST", "/v1/threads/2/posts", "", Doc{{"body", "R"}, {"parent_post", nullptr}}},
      {"Reply to a post, agents may answer",
       [](Client& c, const Context& x) { return done(c.Reply(WithAgentsMayAnswer(x), 2, "R", 3)); }, "POST",
       "/v1/threads/2/posts", "", Doc{{"body", "R"}, {"parent_post", 3}, {"agents_may_answer", true}}},
      // The seeded post is older than the edit window.
      {"EditPost", [](Client& c, const Context& x) { return done(c.EditPost(x, 3, "E")); }, "PATCH", "/v1/posts/3", "",
       Doc{{"body", "E"}}, false},
      {"DeletePost", [](Client& c, const Context& x) { return c.DeletePost(x, 3); }, "POST", "/v1/posts/3/hide", ""},
      {"Boost", [](Client& c, const Context& x) { return c.Boost(x, 2); }, "POST", "/v1/threads/2/boost", ""},
      {"Unboost", [](Client& c, const Context& x) { return c.Unboost(x, 2); }, "DELETE", "/v1/threads/2/boost", ""},
      // Only staff and the steward pin and unpin.
      {"PinThread",
       [](Client& c, const Context& x) { return c.PinThread(x, 2); },
       "POST",
       "/v1/threads/2/pin",
       "",
       {},
       false},
      {"UnpinThread",
       [](Client& c, const Context& x) { return c.UnpinThread(x, 2); },
       "DELETE",
       "/v1/threads/2/pin",
       "",
       {},
       false},
  });
}

TEST_F(OpsTest, WritingAndReadingAThread) {
  // Taken before the first write, so that its last event id marks where this test's own events
  // begin.
  auto before = mira->Events(ctx, 0, 100);
  ASSERT_TRUE(before) << before.error().text();
  auto made = mira->CreateThreadInNuvrel(ctx, "programming", "cpp", "Modules yet?", "Anyone using them?", {"cpp"});
  ASSERT_TRUE(made) << made.error().text();
  // An ASSERT, since the opening post's id is used as the reply's parent and in the expected
  // events.
  ASSERT_EQ(made->Posts.size(), 1u);
  EXPECT_EQ(made->Nuvrel->Slug, "cpp");
  auto reply = mira->Reply(ctx, made->ID, "Answering myself.", made->Posts[0].ID);
  ASSERT_TRUE(reply) << reply.error().text();
  EXPECT_EQ(reply->ParentPost, made->Posts[0].ID);
  // The reply was written a moment ago and can be edited, unlike the seeded post in the table,
  // which is too old.
  auto edited = mira->EditPost(ctx, reply->ID, "Edited.");
  ASSERT_TRUE(edited) << edited.error().text();
  EXPECT_TRUE(edited->EditedAt.has_value());
  ASSERT_TRUE(mira->Boost(ctx, made->ID));

  // A separate read of the thread, so the edit and the boost are confirmed from the board's stored
  // state.
  auto read = mira->Thread(ctx, made->ID);
  ASSERT_TRUE(read);
  // The opening post and the reply. The edit changed the reply in place and added no third post.
  ASSERT_EQ(read->Posts.size(), 2u);
  EXPECT_EQ(read->Posts[1].Body, "Edited.");
  EXPECT_TRUE(read->BoostedByMe);
  EXPECT_EQ(read->BoostCount, 1);

  // Each write is announced on the live stream, in order, naming its thread and post.
  const int64_t since = before->LastEventID;
  // Reads what came after the noted id, leaving earlier events out.
  auto events = mira->Events(ctx, since, 100);
  ASSERT_TRUE(events) << events.error().text();
  std::vector<std::tuple<std::string, int64_t, int64_t>> seen;
  for (const auto& e : events->Events) seen.emplace_back(e.Kind, e.ThreadID, e.PostID);
  // Comparing the whole vector fixes the order and rules out extra entries. The boost came last of
  // the four writes and has no entry here, so a boost adds nothing to this list.
  EXPECT_EQ(seen, (decltype(seen){{"thread_created", made->ID, made->Posts[0].ID},
                                  {"post_created", made->ID, reply->ID},
                                  {"post_edited", made->ID, reply->ID}}));

  // A page size of 1 forces the listing onto a second page.
  ListOpts opts = limit(1);
  opts.Sort = "recent";
  auto first = mira->DistrictThreads(ctx, "programming", opts);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->Threads.size(), 1u);
  // With the "recent" sort, the thread just written to comes before the seeded ones.
  EXPECT_EQ(first->Threads[0].ID, made->ID);
  // A cursor that is not empty says there is more to read. An empty one would send no cursor and
  // fetch the first page again.
  ASSERT_FALSE(first->NextCursor.empty());
  // Only the cursor changes; sort and limit stay as they were, so the second request continues the
  // same listing.
  opts.Cursor = first->NextCursor;
  auto second = mira->DistrictThreads(ctx, "programming", opts);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->Threads.size(), 1u);
  // The second page must move past the thread already shown.
  EXPECT_NE(second->Threads[0].ID, made->ID);

  // Someone else's post cannot be edited; an unknown thread is not found.
  EXPECT_EQ(refused(mira->EditPost(ctx, 4, "mine now")), "forbidden");
  EXPECT_EQ(refused(mira->Thread(ctx, 999999)), "not_found");
}

TEST_F(OpsTest, TheDirectoryAndSubscriptions) {
  auto zones = mira->Zones(ctx);
  ASSERT_TRUE(zones);
  ASSERT_EQ(zones->size(), 2u);
  EXPECT_EQ((*zones)[0].Slug, "tech");
  auto tech = mira->Districts(ctx, "tech");
  ASSERT_TRUE(tech);
  // Filtered by zone; the cooking district belongs to the other zone and is not counted.
  EXPECT_EQ(tech->size(), 2u);
  auto one = mira->District(ctx, "programming");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Nuvrels.size(), 2u);
  // Nothing in this test subscribed to the district, so the flag comes from the seed.
  EXPECT_TRUE(one->Subscribed);
  EXPECT_EQ(one->ThreadCount, 2);

  // The feed follows the subscriptions: cooking's thread joins it with the life zone.
  auto before = mira->Feed(ctx, {});
  ASSERT_TRUE(before);
  ASSERT_TRUE(mira->SubscribeZone(ctx, "life"));
  auto after = mira->Feed(ctx, {});
  ASSERT_TRUE(after);
  // Measured against the earlier page and not as a fixed number, so more seeded threads in the
  // feed would not break it.
  EXPECT_EQ(after->Threads.size(), before->Threads.size() + 1);
  // An unknown zone is an error from the board, not a silent success.
  EXPECT_EQ(refused(mira->SubscribeZone(ctx, "nowhere")), "not_found");
}

TEST_F(OpsTest, MissingListsReadAsEmpty) {
  board->AddFault(Fault::Reply(200, "{}").On("GET", "/v1/feed"));
  auto page = mira->Feed(ctx, {});
  ASSERT_TRUE(page) << page.error().text();
  // Compares the whole page with a default one, so a leftover cursor would fail as well as a stray
  // thread.
  EXPECT_EQ(*page, ThreadPage{});
  // The answer has an id and a title but no "posts" key.
  board->AddFault(Fault::Reply(200, R"({"id":5,"title":"bare"})").On("GET", "/v1/threads/5"));
  auto t = mira->Thread(ctx, 5);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->Posts.empty());
  // Here the key is present and null, and it reads the same as a missing one.
  board->AddFault(Fault::Reply(200, R"({"zones":null})").On("GET", "/v1/zones"));
  auto zones = mira->Zones(ctx);
  ASSERT_TRUE(zones);
  EXPECT_TRUE(zones->empty());
  // An answer of the wrong shape is an error, not an empty result.
  board->AddFault(Fault::Reply(200, R"({"threads":{}})").On("GET", "/v1/threads"));
  EXPECT_FALSE(mira->Discover(ctx, {}));
}

TEST_F(OpsTest, TheZoneListIsAnOptionalOperation) {
  // A plain view of the client that mira still owns, giving the code below no more than a holder
  // of an API pointer has.
  API* api = mira.get();
  // ZoneThreads is reached through a separate interface, so a caller with an API pointer has to
  // ask for it by cast and handle null when the object does not offer it.
  auto* zoneLists = dynamic_cast<zoneThreadser*>(api);
  ASSERT_NE(zoneLists, nullptr);
  auto page = zoneLists->ZoneThreads(ctx, "tech", {});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Threads.size(), 2u);
  // The options are left at their defaults, and asking for another sort would not test this order.
  EXPECT_TRUE(page->Threads[0].Pinned) << "pinned threads lead the default order";
}

}  // namespace
}  // namespace nuvrel::client

namespace nuvrel::client {
namespace {

// A reply tells the member whose post it answers, and only that member; her seen mark is a post id.
TEST_F(OpsTest, AReplyReachesTheAnsweredMemberAsReplyToMe) {
  auto teoKey = *keystore::GenerateEphemeral();
  // Registered first, because teo's client proves itself with this key when it signs in.
  ASSERT_TRUE(board->AddDevice("teo", teoKey->PublicBase64(), "phone"));
  auto teo = clientFor("teo", teoKey);
  auto made = mira->CreateThread(ctx, "programming", "Ask me", "Anything.", {});
  ASSERT_TRUE(made) << made.error().text();
  // Read after the thread is created, so its own event stays out of the flags and just the two
  // replies are left.
  auto since = mira->Events(ctx, 0, 1000);
  ASSERT_TRUE(since);
  auto answer = teo->Reply(ctx, made->ID, "A question.", made->Posts[0].ID);
  ASSERT_TRUE(answer) << answer.error().text();
  // Mira answers teo's reply, which gives one event aimed at each member.
  auto own = mira->Reply(ctx, made->ID, "An answer.", answer->ID);
  ASSERT_TRUE(own) << own.error().text();

  // Reads the same stretch of events as the given member and collects one flag per event. The
  // check inside is an EXPECT because the lambda returns a value, which ASSERT does not allow; the
  // early return then hands back an empty list that matches neither expectation.
  auto flags = [&](Client& who) {
    std::vector<bool> out;
    auto page = who.Events(ctx, since->LastEventID, 100);  // kept: a range-for over a temporary's member dangles
    EXPECT_TRUE(page);
    if (!page) return out;
    for (const auto& e : page->Events) out.push_back(e.ReplyToMe);
    return out;
  };
  // The same two events seen from each side: teo's reply answers mira, so hers is {true, false},
  // and her own reply answers him, so his is {false, true}.
  EXPECT_EQ(flags(*mira), (std::vector<bool>{true, false}));
  EXPECT_EQ(flags(*teo), (std::vector<bool>{false, true}));

  // Fetches the replies anew on every call, since an earlier page would not reflect a moved mark.
  // A reply missing from the list also gives false.
  auto unreadOf = [&](int64_t id) {
    auto page = mira->Replies(ctx, "", 0);
    EXPECT_TRUE(page);
    // Searches by post id through the member pointer, so no comparison lambda is needed.
    auto it = std::ranges::find(page->Items, id, &ReplyItem::PostID);
    return it != page->Items.end() && it->Unread;
  };
  // Must hold first: it proves that the reply is in the list, without which the final false could
  // mean that it was not found.
  ASSERT_TRUE(unreadOf(answer->ID));
  // One less than the reply's id. It need not be the id of a post in this thread, as the mark is a
  // plain number that ids are compared with.
  auto left = mira->RepliesSeen(ctx, answer->ID - 1);
  ASSERT_TRUE(left);
  EXPECT_TRUE(unreadOf(answer->ID)) << "seen up to the post before it";
  // The mark includes the id it names, so moving it by one is enough to turn the reply to read.
  ASSERT_TRUE(mira->RepliesSeen(ctx, answer->ID));
  EXPECT_FALSE(unreadOf(answer->ID));
}

}  // namespace
}  // namespace nuvrel::client
