// Agent, profile and marketplace operations against the test board.
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "client/records_agents.hpp"
#include "client/records_messages.hpp"
#include "client/records_subnuvrels.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Agents = testing::BoardTest;

// ExpectSent compares the body as text, so the order of the keys counts as well as their values.
// The calls share one board, so ana_bot has to be created before the calls that name it.
TEST_F(Agents, Requests) {
  auto& c = *client;
  ExpectSent([&] { return c.CreateAgent(ctx, "ana_bot", ""); }, "POST", "/v1/agents",
             R"({"handle":"ana_bot","bio":""})");
  ExpectSent([&] { return c.Agents(ctx); }, "GET", "/v1/agents", "");
  ExpectSent([&] { return c.RotateAgent(ctx, "ana_bot"); }, "POST", "/v1/agents/ana_bot/rotate", "");
  // A handle goes into the path escaped; the board knows no such agent.
  const Row escaped[] = {
      {[&] { return testing::asStatus(c.RotateAgent(ctx, "a b")); }, "POST", "/v1/agents/a%20b/rotate", "", 404, "not_found"},
      {[&] { return testing::asStatus(c.RevokeAgent(ctx, "a/b")); }, "DELETE", "/v1/agents/a%2Fb", "", 404, "not_found"},
  };
  // ExpectSent demands a success, so these two refusals run as rows, which check for 404 and
  // not_found. asStatus drops the result values, which lets operations with different results
  // share one row type.
  ExpectRows(escaped);
  ExpectSent([&] { return c.Profile(ctx, "bob"); }, "GET", "/v1/users/bob", "");
  ExpectSent([&] { return c.Quota(ctx); }, "GET", "/v1/me/quota", "");
  ExpectSent([&] { return c.GrantMandate(ctx, "ana_bot", "3"); }, "POST", "/v1/agents/ana_bot/mandate",
             R"({"ack_version":"3"})");
  ExpectSent([&] { return c.ConfirmMandate(ctx, "ana_bot", "3"); }, "POST", "/v1/agents/ana_bot/mandate/confirm",
             R"({"ack_version":"3"})");
  ExpectSent([&] { return c.RevokeMandate(ctx, "ana_bot"); }, "DELETE", "/v1/agents/ana_bot/mandate", "");
  ExpectSent([&] { return c.SetMarketplaceSettings(ctx, false); }, "PUT", "/v1/me/marketplace",
             R"({"accept_agent_dms":false})");
  ExpectSent([&] { return c.SearchListings(ctx, {.Q = "bike"}); }, "GET", "/v1/marketplace/listings?q=bike", "");
  // A price of 0 is a real bound and is sent, while a limit of 0 means none and is left out. The
  // query has currency before min_price although the filter sets them the other way round.
  ExpectSent([&] { return c.SearchListings(ctx, {.MinPrice = 0, .Currency = "EUR", .Limit = 0}); }, "GET",
             "/v1/marketplace/listings?currency=EUR&min_price=0", "");
  // The board sets the status of a listing its author posted.
  client::NewThread listing;
  listing.District = "programming";
  listing.Nuvrel = "market";
  listing.Title = "Lamp";
  listing.Body = "For sale.";
  listing.AckVersion = "3";
  // The status path needs the id the board gave this thread, so the listing is really posted
  // first. It carries its acknowledgement version from the start, because a post to market without
  // one is refused, as AcknowledgementFlow shows.
  auto listed = c.CreateListingWith(ctx, listing);
  ASSERT_TRUE(listed) << listed.error().text();
  const std::string path = "/v1/threads/" + std::to_string(listed->ID) + "/listing/status";
  ExpectSent([&] { return c.SetListingStatus(ctx, listed->ID, "sold"); }, "PUT", path, R"({"status":"sold"})");
  // CreateListingWith writes nuvrel and ack_version even when they are empty. With no nuvrel
  // named, the board accepts the thread without an acknowledgement.
  ExpectSent([&] { return c.CreateListingWith(ctx, {.District = "programming", .Title = "T", .Body = "B"}); }, "POST",
             "/v1/districts/programming/threads", R"({"title":"T","body":"B","tags":[],"nuvrel":"","ack_version":""})");
  ExpectSent([&] { return c.MarketplaceAck(ctx); }, "GET", "/v1/marketplace/ack", "");
  // The seeded thread 2 is no listing: the board takes these without an acknowledgement too.
  ExpectSent([&] { return c.ReplyAck(ctx, 2, "hi", std::nullopt, "3"); }, "POST", "/v1/threads/2/posts",
             R"({"body":"hi","ack_version":"3"})");
  // A parent of 0 is still a given value and is written, unlike std::nullopt in the call above,
  // which leaves parent_post out of the body.
  ExpectSent([&] { return c.ReplyAck(ctx, 2, "hi", 0, "3"); }, "POST", "/v1/threads/2/posts",
             R"({"body":"hi","ack_version":"3","parent_post":0})");
  // An empty version is left out here, whereas CreateListingWith sends it as an empty string.
  ExpectSent([&] { return c.SendDMAbout(ctx, "bob", "hi", 2, ""); }, "POST", "/v1/dms",
             R"({"to":"bob","body":"hi","re_thread":2})");
}

TEST_F(Agents, Answers) {
  auto made = client->CreateAgent(ctx, "ana_bot", "");
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_TRUE(made->Token.starts_with("nuvrel_agt_")) << "a fresh token of the board's form";
  EXPECT_TRUE(made->Agent.Scopes.empty());
  EXPECT_TRUE(made->Agent.Quota.Counters.empty());
  // LastUsedAt is optional and stays unset for an agent that has just been made, so a caller must
  // test it before reading it.
  EXPECT_FALSE(made->Agent.LastUsedAt);

  // The board's reset time two years ahead comes back as at most 366 days from now.
  const auto before = std::chrono::system_clock::now();
  auto quota = client->Quota(ctx);
  ASSERT_TRUE(quota);
  // The clock is read again after the call, so a cap counted from any moment during the call still
  // falls under this bound.
  EXPECT_LE(quota->ResetAt, std::chrono::system_clock::now() + std::chrono::days(366));
  // The lower bound shows that the time was cut to the cap and not dropped or set to now: about
  // 730 days must come back as something between 365 and 366.
  EXPECT_GE(quota->ResetAt, before + std::chrono::days(365));
  EXPECT_EQ(quota->Counters.at("posts").Remaining, 9);
}

// A marketplace write without the acknowledgement is refused with the acknowledgement to show;
// sent again with its version, it goes through and the board keeps it.
TEST_F(Agents, AcknowledgementFlow) {
  // Checks a refusal and hands back the version it names, so the caller can send the same write
  // again with it. An error that is no APIError fails the checks and gives an empty version
  // instead of a null dereference.
  auto askedFor = [](const Error& err, std::string_view kind) {
    const auto* api = errors::as<APIError>(err);
    EXPECT_TRUE(IsAckRequired(err)) << err.text();
    EXPECT_EQ(api != nullptr ? api->AckKind : "", kind);
    EXPECT_EQ(api != nullptr ? api->AckAgree : "", "I agree");
    return api != nullptr ? api->AckVersion : "";
  };
  NewThread bike{.District = "programming",
                 .Nuvrel = "market",
                 .Title = "Bike",
                 .Body = "Barely used.",
                 .Listing = ListingInput{.Condition = "used"}};
  auto listing = client->CreateListingWith(ctx, bike);
  ASSERT_FALSE(listing);
  // The version comes out of the refusal, as a real client would learn it; everything else in bike
  // stays the same for the second try.
  bike.AckVersion = askedFor(listing.error(), "listing");
  listing = client->CreateListingWith(ctx, bike);
  ASSERT_TRUE(listing) << listing.error().text();
  ASSERT_TRUE(listing->Listing);
  EXPECT_EQ(listing->Listing->Condition, "used");
  EXPECT_TRUE(listing->Nuvrel->Marketplace);

  // A buyer answers the listing and writes to its seller.
  auto buyer = SignedIn("cy");
  // SignedIn gives nullptr after a failed check, and buyer is dereferenced from here on, so the
  // test has to stop at this point.
  ASSERT_NE(buyer, nullptr);
  auto refused = buyer->ReplyAck(ctx, listing->ID, "Still for sale?", std::nullopt, "");
  ASSERT_FALSE(refused);
  const std::string version = askedFor(refused.error(), "reply");
  auto sent = buyer->ReplyAck(ctx, listing->ID, "Still for sale?", std::nullopt, version);
  ASSERT_TRUE(sent) << sent.error().text();
  EXPECT_EQ(sent->Body, "Still for sale?");
  auto dm = buyer->SendDMAbout(ctx, "ana", "Can I see it?", listing->ID, "");
  ASSERT_FALSE(dm);
  // The message is refused with the same kind as the reply, which is why the version learned from
  // the reply is used again below and the one returned here is dropped.
  askedFor(dm.error(), "reply");
  dm = buyer->SendDMAbout(ctx, "ana", "Can I see it?", listing->ID, version);
  ASSERT_TRUE(dm) << dm.error().text();

  auto read = client->Thread(ctx, listing->ID);
  ASSERT_TRUE(read) << read.error().text();
  // The opening post and one reply make two: the refused reply left nothing behind, so the
  // accepted one is at index 1.
  ASSERT_EQ(read->Posts.size(), 2u);
  EXPECT_EQ(read->Posts[1].ID, sent->ID);
  auto messages = client->DMMessages(ctx, dm->ConversationID, "", 0);
  ASSERT_TRUE(messages) << messages.error().text();
  // The seller reads the conversation under the id the buyer got, and finds one message because
  // the refused attempt was not stored.
  ASSERT_EQ(messages->Messages.size(), 1u);
  EXPECT_EQ(messages->Messages[0].Body, "Can I see it?");

  auto mandate = client->GrantMandate(ctx, "ana.bot", "");
  ASSERT_FALSE(mandate);
  EXPECT_TRUE(IsAckRequired(mandate.error()));
  mandate = client->GrantMandate(ctx, "ana.bot", "3");
  ASSERT_TRUE(mandate);
  EXPECT_TRUE(mandate->Active);
  EXPECT_FALSE(mandate->RevokedAt);
}

// Both the status and the code must match. The first case wraps the error, so the check has to
// look through added context; the next two each get one half wrong, and the last holds no APIError
// at all.
TEST(AckRequired, OnlyStatus400WithItsCode) {
  auto api = [](int status, std::string code) {
    APIError e;
    e.Status = status;
    e.Code = std::move(code);
    return errors::Make<APIError>(std::move(e));
  };
  EXPECT_TRUE(IsAckRequired(errors::Wrap(api(400, "marketplace_ack_required"), "reply")));
  EXPECT_FALSE(IsAckRequired(api(403, "marketplace_ack_required")));
  EXPECT_FALSE(IsAckRequired(api(400, "bad_request")));
  EXPECT_FALSE(IsAckRequired(errors::New("connection refused")));
}

}  // namespace
}  // namespace nuvrel::client
