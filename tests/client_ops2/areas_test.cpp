// Community-area operations against the test board: what each sends, and the refusal that names
// like subnuvrels.
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "client/records_areas.hpp"
#include "client/records_subnuvrels.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Areas = testing::BoardTest;

// One board serves all the calls below, so their order matters: a nuvrel must be made before it is
// reordered, and the deletes come last because the earlier calls still use what they remove.
TEST_F(Areas, NuvrelRequests) {
  // The board keeps a district's nuvrels: the writes go to one it holds, as staff.
  auto seeded = testboard::Board::Start({.seed = R"({"districts": [{"slug": "tech", "zone": "tech", "title": "Tech",
      "nuvrels": [{"slug": "a/b c", "title": "ABC"}, {"slug": "a", "title": "A"}, {"slug": "b", "title": "B"}]}]})"});
  ASSERT_TRUE(seeded) << seeded.error().text();
  // The client from SetUp belongs to the board being replaced here, so a new one has to be signed
  // in before any call. ana can be added again because the new board has not seen that account.
  board = std::move(*seeded);
  client = SignedIn("ana", "sysop");
  ASSERT_NE(client, nullptr);
  auto& c = *client;
  const std::string n = "/v1/districts/tech/nuvrels/a%2Fb%20c";  // one segment, never two levels
  ExpectSent([&] { return c.SubscribeNuvrel(ctx, "tech", "a/b c"); }, "POST", n + "/subscribe", "");
  ExpectSent([&] { return c.UnsubscribeNuvrel(ctx, "tech", "a/b c"); }, "DELETE", n + "/subscribe", "");
  ExpectSent([&] { return c.CreateNuvrel(ctx, "tech", "new", "New", ""); }, "POST", "/v1/districts/tech/nuvrels",
             R"({"slug":"new","title":"New","blurb":""})");
  // std::nullopt leaves a field alone, so two of them give an empty object. The next call passes
  // an empty string, which is a value and is sent as an empty title.
  ExpectSent([&] { return c.PatchNuvrel(ctx, "tech", "a/b c", std::nullopt, std::nullopt); }, "PATCH", n, "{}");
  ExpectSent([&] { return c.PatchNuvrel(ctx, "tech", "a/b c", "", std::nullopt); }, "PATCH", n, R"({"title":""})");
  // The list names the four nuvrels the district holds at this point: the three seeded ones and
  // new, created above.
  ExpectSent(
      [&] {
        return c.ReorderNuvrels(ctx, "tech", {"b", "a", "new", "a/b c"});
      },
      "PUT", "/v1/districts/tech/nuvrels", R"({"nuvrels":["b","a","new","a/b c"]})");
  // Here false and 0 are settings in their own right, so both are written, unlike the 0 limits
  // that are left out of queries.
  ExpectSent([&] { return c.SetNuvrelSubnuvrels(ctx, "tech", "a/b c", false, 0); }, "PATCH", n,
             R"({"subnuvrels_open":false,"max_subnuvrels":0})");
  ExpectSent([&] { return c.ListSubnuvrels(ctx, "tech", "a/b c", {.Sort = "active", .Limit = 5}); }, "GET",
             n + "/subnuvrels?limit=5&sort=active", "");
  // move_threads appears in the query only when it is true; false sends the bare path.
  ExpectSent([&] { return c.DeleteNuvrel(ctx, "tech", "a", false); }, "DELETE", "/v1/districts/tech/nuvrels/a", "");
  ExpectSent([&] { return c.DeleteNuvrel(ctx, "tech", "a/b c", true); }, "DELETE", n + "?move_threads=true", "");
}

TEST_F(Areas, SubnuvrelAndPlaceRequests) {
  auto& c = *client;
  ExpectSent([&] { return c.GetSubnuvrel(ctx, "rust"); }, "GET", "/v1/subnuvrels/rust", "");
  // Only the tag reaches the query: the path already fixes the subnuvrel, and the nuvrel and place
  // filters are dropped.
  ExpectSent([&] { return c.SubnuvrelThreads(ctx, "rust", {.Tag = "help", .Nuvrel = "x", .Place = "/eu"}); }, "GET",
             "/v1/subnuvrels/rust/threads?tag=help", "");
  // The empty slug is still sent as a parameter, so the board gets to judge it.
  ExpectSent([&] { return c.CheckSubnuvrelName(ctx, ""); }, "GET", "/v1/subnuvrels/check?slug=", "");
  ExpectSent([&] { return c.PatchSubnuvrel(ctx, "rust", std::nullopt, "b"); }, "PATCH", "/v1/subnuvrels/rust",
             R"({"blurb":"b"})");
  // Rule 0 and an empty note mean none given, so no query is added. The calls after this one name
  // rust again, so they depend on the board still answering for it.
  ExpectSent([&] { return c.DeleteSubnuvrel(ctx, "rust", 0, ""); }, "DELETE", "/v1/subnuvrels/rust", "");
  ExpectSent([&] { return c.DeleteSubnuvrel(ctx, "rust", 2, "spam"); }, "DELETE",
             "/v1/subnuvrels/rust?note=spam&rule_id=2", "");
  ExpectSent([&] { return c.SubscribeSubnuvrel(ctx, "rust"); }, "POST", "/v1/subnuvrels/rust/subscribe", "");
  ExpectSent([&] { return c.UnsubscribeSubnuvrel(ctx, "rust"); }, "DELETE", "/v1/subnuvrels/rust/subscribe", "");
  // Staff pin the seeded thread 2.
  auto staff = SignedIn("staffer", "sysop");
  ASSERT_NE(staff, nullptr);
  // ExpectSent clears the log first, so the requests from signing staffer in are not counted. An
  // empty level sends no body at all, not an empty object.
  ExpectSent([&] { return staff->PinThreadAt(ctx, 2, ""); }, "POST", "/v1/threads/2/pin", "");
  ExpectSent([&] { return staff->PinThreadAt(ctx, 2, "subnuvrel"); }, "POST", "/v1/threads/2/pin",
             R"({"level":"subnuvrel"})");
  ExpectSent([&] { return c.SearchSubnuvrels(ctx, "ru", 0); }, "GET", "/v1/subnuvrels?q=ru", "");
  ExpectSent([&] { return c.Places(ctx, "eu", ""); }, "GET", "/v1/districts/eu/places", "");
  // The slash in a query value is escaped too, so /eu becomes %2Feu. The call above passes an
  // empty parent, which is left out.
  ExpectSent([&] { return c.SearchPlaces(ctx, "eu", "/eu", "par"); }, "GET",
             "/v1/districts/eu/places?parent=%2Feu&q=par", "");
}

TEST_F(Areas, StartingThreads) {
  auto& c = *client;
  // CreateThreadIn leaves out an empty nuvrel, while CreateThreadAt below writes it as an empty
  // string. Both send tags even when there are none.
  ExpectSent([&] { return c.CreateThreadIn(ctx, {.District = "programming", .Title = "T", .Body = "B"}); }, "POST",
             "/v1/districts/programming/threads", R"({"title":"T","body":"B","tags":[]})");
  ExpectSent([&] { return c.CreateThreadAt(ctx, "programming", "", "", "T", "B", {}); }, "POST",
             "/v1/districts/programming/threads", R"({"title":"T","body":"B","tags":[],"nuvrel":""})");
  // The two marks travel in the context and not in the thread's fields; they come out as connected
  // and agents_may_answer at the end of the body. ctx itself stays unmarked for the later calls.
  const Context marked = WithAgentsMayAnswer(WithConnected(ctx));
  ExpectSent(
      [&] {
        return c.CreateThreadIn(marked, {.District = "programming",
                                         .Nuvrel = "market",
                                         .Subnuvrel = "bikes",
                                         .Place = "/eu",
                                         .Title = "T",
                                         .Body = "B",
                                         .Tags = {"sale"},
                                         .AckVersion = "3",
                                         .Listing = ListingInput{.Condition = "used"}});
      },
      "POST", "/v1/districts/programming/threads",
      R"({"title":"T","body":"B","tags":["sale"],"nuvrel":"market","subnuvrel":"bikes","place":"/eu",)"
      R"("ack_version":"3","listing":{"condition":"used"},"connected":true,"agents_may_answer":true})");

  // The board keeps the thread with its areas and listing.
  auto listed = c.DistrictThreads(ctx, "programming", {.Subnuvrel = "bikes"});
  ASSERT_TRUE(listed) << listed.error().text();
  // Three threads were started in this district, but only the last names bikes, so one result
  // shows that the filter works.
  ASSERT_EQ(listed->Threads.size(), 1u);
  const ThreadSummary& t = listed->Threads[0];
  EXPECT_EQ(t.Nuvrel->Slug, "market");
  EXPECT_EQ(t.Place->Path, "/eu");
  ASSERT_TRUE(t.Listing);
  EXPECT_EQ(t.Listing->Condition, "used");
  EXPECT_EQ(t.Tags, std::vector<std::string>{"sale"});
}

// A subnuvrel named like others is refused with their names; sent again confirming, it is made.
TEST_F(Areas, SimilarNamesNeedConfirming) {
  // The seeded rust is close enough to rusty to cause the refusal.
  NewSubnuvrel in{.District = "tech", .Nuvrel = "general", .Slug = "rusty", .Title = "Rusty", .Blurb = ""};
  auto refused = client->CreateSubnuvrel(ctx, in);
  ASSERT_FALSE(refused);
  const auto* api = errors::as<APIError>(refused.error());
  ASSERT_NE(api, nullptr) << refused.error().text();
  EXPECT_EQ(api->Code, "similar_subnuvrels");
  ASSERT_EQ(api->Similar.size(), 1u);
  EXPECT_EQ(api->Similar[0].Slug, "rust");

  in.ConfirmSimilar = true;
  // Sent expects exactly one request in the log, so the refused attempt has to be cleared before
  // the confirmed one is sent.
  board->ClearLog();
  auto made = client->CreateSubnuvrel(ctx, in);
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(made->Slug, "rusty");
  EXPECT_EQ(
      Sent().body,
      R"({"district":"tech","nuvrel":"general","slug":"rusty","title":"Rusty","blurb":"","confirm_similar":true})");

  // An exact match is reported as taken and not as similar, so Similar stays empty although rusty
  // now exists as well.
  auto check = client->CheckSubnuvrelName(ctx, "rust");
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->Available);
  EXPECT_TRUE(check->Similar.empty());
}

}  // namespace
}  // namespace nuvrel::client
