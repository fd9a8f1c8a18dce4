// Negotiation operations against the test board: what each sends, and how a negotiation moves as
// both sides write in it. Cleo sells a road bike and ana a desk; the seed's thread 2 is no listing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "client/records_agents.hpp"
#include "client/records_negotiations.hpp"
#include "client/records_subnuvrels.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

// Runs negotiations from both ends on one board: the fixture posts one listing for each side, and
// the tests act as the buyer through client and as the other side through seller. Requests checks
// just the wire form, mostly with ids that do not exist, while the other tests look at how the
// board's answers change. Each call returns the negotiation as it stood at that moment, so a test
// keeps the negotiation and offer ids from earlier answers and passes them to later calls.
const Price euros110{.Kind = "amount", .Amount = 11000, .Currency = "EUR"};
const NegotiationInput ask{.Kind = "ask", .Question = "Still for sale?"};
const NegotiationInput offer{.Kind = "offer", .Price = euros110, .Terms = "pickup Friday"};

class Negotiations : public testing::BoardTest {
 protected:
  // The base SetUp comes first because it provides the board and client used here. The log is
  // cleared at the end so that the requests made for the two listings do not mix with those a test
  // checks.
  void SetUp() override {
    BoardTest::SetUp();
    seller = SignedIn("cleo");
    ASSERT_NE(seller, nullptr);
    listing = post(*seller, "Road bike");
    own = post(*client, "Desk");
    board->ClearLog();
  }

  // A listing in the seed's marketplace nuvrel, as the member that client signs in as.
  int64_t post(Client& c, std::string title) {
    auto t = c.CreateListingWith(ctx, {.District = "programming",
                                       .Nuvrel = "market",
                                       .Title = std::move(title),
                                       .Body = "As new.",
                                       .AckVersion = "3",
                                       .Listing = ListingInput{.Price = euros110}});
    EXPECT_TRUE(t) << t.error().text();
    return t ? t->ID : 0;
  }

  std::shared_ptr<Client> seller;
  // listing belongs to cleo, so ana can bid on it; own is ana's, for the refusal of a start on
  // one's own listing.
  int64_t listing = 0, own = 0;
};

using testing::asStatus;

// The request each operation sends, whatever the board then makes of it.
TEST_F(Negotiations, Requests) {
  auto& c = *client;
  // Fills in each field once to pin the JSON names and their order. The reply id is 2^53 + 1,
  // which a double cannot hold: passing through one would turn the final 3 into a 2.
  const NegotiationInput full{.Kind = "photos",
                              .Price = Price{.Kind = "free"},
                              .Terms = "t",
                              .Question = "q",
                              .Answer = "a",
                              .Source = "listing",
                              .ReplyTo = 9007199254740993,
                              .Links = {"https://img.example/1.jpg"},
                              .Note = "n"};
  // A status and code at the end of a row name the refusal expected from the board; rows without
  // them expect success. In a query, a zero listing and empty strings are left out, and the keys
  // come in alphabetical order. In a body, an empty ack_version, an empty note and a false ready
  // are still sent.
  const Row cases[] = {
      {[&] { return asStatus(c.StartNegotiation(ctx, 50, ask, "")); }, "POST", "/v1/threads/50/negotiations",
       R"({"message":{"kind":"ask","question":"Still for sale?"},"ack_version":""})", 400, "marketplace_ack_required"},
      {[&] { return asStatus(c.Negotiations(ctx, 0, "", "")); }, "GET", "/v1/negotiations", ""},
      {[&] { return asStatus(c.Negotiations(ctx, 50, "all", "25")); }, "GET",
       "/v1/negotiations?cursor=25&listing=50&status=all", ""},
      {[&] { return asStatus(c.Negotiations(ctx, 9007199254740993, "", "")); }, "GET",
       "/v1/negotiations?listing=9007199254740993", ""},
      {[&] { return asStatus(c.Negotiation(ctx, 9007199254740993)); }, "GET", "/v1/negotiations/9007199254740993", "",
       404, "not_found"},
      {[&] { return asStatus(c.SendNegotiation(ctx, 77, {.Kind = "ask", .Question = "Pickup?"})); }, "POST",
       "/v1/negotiations/77/messages", R"({"kind":"ask","question":"Pickup?"})", 404, "not_found"},
      {[&] { return asStatus(c.SendNegotiation(ctx, 77, full)); }, "POST", "/v1/negotiations/77/messages",
       R"({"kind":"photos","price":{"kind":"free"},"terms":"t","question":"q","answer":"a","source":"listing",)"
       R"("reply_to":9007199254740993,"links":["https://img.example/1.jpg"],"note":"n"})",
       404, "not_found"},
      {[&] { return asStatus(c.WithdrawNegotiation(ctx, 77, "")); }, "POST", "/v1/negotiations/77/withdraw",
       R"({"note":""})", 404, "not_found"},
      {[&] { return asStatus(c.MarkNegotiationReady(ctx, 77, 5, false)); }, "POST", "/v1/negotiations/77/ready",
       R"({"offer_id":5,"ready":false})", 404, "not_found"},
      {[&] { return asStatus(c.MarkNegotiationReady(ctx, 77, 5, true)); }, "POST", "/v1/negotiations/77/ready",
       R"({"offer_id":5,"ready":true})", 404, "not_found"},
  };
  // A request without a body carries no Content-Type.
  for (const auto& r : ExpectRows(cases)) EXPECT_EQ(r.HeaderValue("Content-Type").has_value(), !r.body.empty());
}

// A start refused for the acknowledgement goes through with the version the refusal names; the
// board's refusals of a start reach the caller as they are.
TEST_F(Negotiations, Starting) {
  auto refused = client->StartNegotiation(ctx, listing, offer, "");
  ASSERT_FALSE(refused);
  ASSERT_TRUE(IsAckRequired(refused.error()));
  // Copied into a string because the later starts need it. The pointer can be used directly, as
  // the assertion above has established that this is an API error.
  const std::string version = errors::as<APIError>(refused.error())->AckVersion;
  ASSERT_FALSE(version.empty());

  auto n = client->StartNegotiation(ctx, listing, offer, version);
  ASSERT_TRUE(n) << n.error().text();
  EXPECT_EQ(n->Status, "open");
  EXPECT_EQ(n->You, "buyer");
  EXPECT_EQ(n->Listing.ThreadID, listing);
  EXPECT_EQ(n->Listing.Title, "Road bike");
  EXPECT_EQ(n->Seller.Handle, "cleo");
  // The buyer has just made an offer, so the next move is the seller's.
  EXPECT_FALSE(n->YourTurn);
  ASSERT_TRUE(n->Proposed);
  EXPECT_EQ(n->Proposed->By, "buyer");
  EXPECT_EQ(n->Proposed->Price, euros110);
  // The opening offer already counts against the day's allowance.
  EXPECT_EQ(n->Limits.OffersLeftToday, n->Limits.OffersPerSidePerDay - 1);
  ASSERT_EQ(n->Messages.size(), 1u);
  // An offer is identified by the id of the message that carried it, and that is the id
  // MarkNegotiationReady takes.
  EXPECT_EQ(n->Proposed->OfferID, n->Messages[0].ID);
  EXPECT_FALSE(n->NotBinding.empty());

  // These starts carry the accepted version, so the refusals come from the listing and not from
  // the acknowledgement. The first one fails because the negotiation opened above is still
  // running.
  const struct {
    int64_t thread;
    int status;
    const char* code;
  } refusals[] = {
      {listing, 409, "negotiation_open"},
      {own, 409, "own_listing"},
      {2, 409, "listing_not_available"},
      {999999, 404, "not_found"},
  };
  for (const auto& r : refusals) {
    auto again = client->StartNegotiation(ctx, r.thread, ask, version);
    ASSERT_FALSE(again) << r.thread;
    EXPECT_TRUE(IsAPI(again.error(), r.status, r.code)) << again.error().text();
  }
}

// Both sides write in turn up to the ready mark; an old offer cannot be marked, a changed one
// takes the marks back, and a withdrawn negotiation takes nothing more.
TEST_F(Negotiations, BothSidesReachReady) {
  auto started = client->StartNegotiation(ctx, listing, offer, "3");
  ASSERT_TRUE(started) << started.error().text();
  const int64_t id = started->ID;
  // Kept because the counter below replaces Proposed, and the test then needs the outdated id.
  const int64_t firstOffer = started->Proposed->OfferID;

  auto rows = seller->Negotiations(ctx, 0, "open", "");
  ASSERT_TRUE(rows) << rows.error().text();
  ASSERT_EQ(rows->Negotiations.size(), 1u);
  const auto& row = rows->Negotiations[0];
  EXPECT_EQ(row.You, "seller");
  EXPECT_TRUE(row.YourTurn);
  // A list row leaves the messages out and gives just the last one; the full exchange comes from
  // reading a single negotiation.
  EXPECT_TRUE(row.Messages.empty());
  ASSERT_TRUE(row.Last);
  EXPECT_EQ(row.Last->Kind, "offer");

  // Amounts are in cents, so this raises the price from 110 to 115 euros. The counter becomes the
  // proposal on the table, and marks must name its id from here on.
  auto countered = seller->SendNegotiation(
      ctx, id, {.Kind = "counter", .Price = Price{.Kind = "amount", .Amount = 11500, .Currency = "EUR"}});
  ASSERT_TRUE(countered) << countered.error().text();
  EXPECT_EQ(countered->Proposed->By, "seller");
  const int64_t counter = countered->Proposed->OfferID;

  auto stale = client->MarkNegotiationReady(ctx, id, firstOffer, true);
  ASSERT_FALSE(stale);
  EXPECT_TRUE(IsAPI(stale.error(), 409, "terms_changed"));

  auto buyerReady = client->MarkNegotiationReady(ctx, id, counter, true);
  ASSERT_TRUE(buyerReady) << buyerReady.error().text();
  // One mark is not enough: the status stays open until the seller marks the same offer.
  EXPECT_EQ(buyerReady->Status, "open");
  EXPECT_TRUE(buyerReady->Proposed->BuyerReady);
  EXPECT_FALSE(buyerReady->ReadyToProceed);

  auto both = seller->MarkNegotiationReady(ctx, id, counter, true);
  ASSERT_TRUE(both) << both.error().text();
  EXPECT_EQ(both->Status, "ready");
  EXPECT_TRUE(both->ReadyToProceed);
  EXPECT_FALSE(both->Notice.empty());
  EXPECT_EQ(both->Listing.Status, "pending") << "both marks put the listing to pending";
  auto thread = client->Thread(ctx, listing);
  ASSERT_TRUE(thread) << thread.error().text();
  ASSERT_TRUE(thread->Listing);
  EXPECT_EQ(thread->Listing->Status, "pending");

  auto read = client->Negotiation(ctx, id);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Status, "ready");
  // Offer, counter, and one ready message from each side. The refused mark on the old offer left
  // no message behind.
  ASSERT_EQ(read->Messages.size(), 4u);
  EXPECT_EQ(read->Messages[3].Kind, "ready");
  EXPECT_EQ(read->Messages[3].Side, "seller");

  // Leaves the log with the next request alone, so that Sent() picks out the right one.
  board->ClearLog();
  auto back = client->MarkNegotiationReady(ctx, id, counter, false);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(Sent().body, R"({"offer_id":)" + std::to_string(counter) + R"(,"ready":false})");
  // Taking back one mark reopens the negotiation and removes the notice that came with both.
  EXPECT_EQ(back->Status, "open");
  EXPECT_FALSE(back->Proposed->BuyerReady);
  EXPECT_TRUE(back->Notice.empty());

  auto gone = client->WithdrawNegotiation(ctx, id, "");
  ASSERT_TRUE(gone) << gone.error().text();
  EXPECT_EQ(gone->Status, "withdrawn");
  EXPECT_NE(gone->ClosedAt, Time{});
  auto late = seller->SendNegotiation(ctx, id, {.Kind = "answer", .Answer = "Sold."});
  ASSERT_FALSE(late);
  EXPECT_TRUE(IsAPI(late.error(), 409, "negotiation_closed"));

  // A withdrawn negotiation drops out of the open list but stays in the one for all.
  auto open = client->Negotiations(ctx, listing, "open", "");
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->Negotiations.empty());
  auto all = client->Negotiations(ctx, listing, "all", "");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Negotiations.size(), 1u);
}

// A negotiation nobody writes in expires on the board's clock; writing then is refused.
TEST_F(Negotiations, IdleNegotiationExpires) {
  auto n = client->StartNegotiation(ctx, listing, ask, "3");
  ASSERT_TRUE(n) << n.error().text();
  ASSERT_NE(n->ExpiresAt, Time{});
  // One millisecond past the idle limit: a limit of 60 s would move the clock by 60001 ms.
  board->AdvanceClock(std::chrono::milliseconds(n->Limits.IdleSeconds * 1000 + 1));
  auto read = client->Negotiation(ctx, n->ID);
  ASSERT_TRUE(read);
  // The read alone shows the expiry; nobody has to write first.
  EXPECT_EQ(read->Status, "expired");
  EXPECT_FALSE(read->YourTurn);
  auto late = client->SendNegotiation(ctx, n->ID, ask);
  ASSERT_FALSE(late);
  EXPECT_TRUE(IsAPI(late.error(), 409, "negotiation_expired"));
}

// A success answer that is not a negotiation is worded as such and gives no negotiation.
TEST_F(Negotiations, UnexpectedAnswer) {
  // The status is a success, but the id is a string where a number belongs, so the failure comes
  // from decoding the body.
  board->AddFault(testboard::Fault::Reply(200, R"({"id":"seven"})").On("GET", "/v1/negotiations/7"));
  auto n = client->Negotiation(ctx, 7);
  ASSERT_FALSE(n);
  EXPECT_TRUE(n.error().text().starts_with("unexpected server response: ")) << n.error().text();
}

}  // namespace
}  // namespace nuvrel::client
