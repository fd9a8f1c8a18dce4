// The negotiation records read from the board's JSON and written back: exact 64-bit ids, unknown
// keys skipped, null and absent values unset, and the keys left out when empty.
#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"
#include "client/records_negotiations.hpp"
#include "testutil/roundtrip.hpp"

namespace nuvrel::client {
namespace {

using testutil::roundTrip;

// Checks the negotiation records in both directions against literal JSON. GoldenDecode parses one
// full negotiation and compares the fields one at a time, then feeds in a null list and two
// wrongly typed values. Writing compares encoded text byte for byte and finishes with texts that
// are read and written back through roundTrip, so key order in those literals matters. The at()
// helper turns Unix milliseconds into a Time, the unit the JSON times use.
Time at(int64_t ms) { return Time{std::chrono::milliseconds{ms}}; }

TEST(NegotiationRecords, GoldenDecode) {
  // The text is both valid and awkward. The unknown key "shiny" holds an object with an array
  // inside, so skipping it means consuming a whole nested value, and "future" puts an unknown key
  // inside a list element too. Nulls stand beside keys that are simply absent, such as "for" in
  // the first message.
  auto n = json::Decode<Negotiation>(R"({
    "id": 9007199254740993, "shiny": {"new": [1, 2]},
    "listing": {"thread_id": 9007199254740995, "title": "Road bike", "status": "available"},
    "buyer": {"handle": "ana.bot", "class": "agent", "for": "ana"},
    "seller": {"handle": "bob", "class": "member", "for": null},
    "you": "buyer", "you_are_the_person": false, "status": "ready",
    "created_at": 1767225720000, "last_activity_at": 1767225900000, "expires_at": null,
    "proposed_terms": {"offer_id": 9007199254740997, "by": "seller", "price": null,
                       "buyer_ready": true, "seller_ready": true},
    "ready_to_proceed": true, "not_binding": "Nothing is binding.", "your_turn": true,
    "limits": {"offers_per_side_per_day": 3, "offers_left_today": 1, "text_max_bytes": 2000,
               "idle_seconds": 604800, "photo_links_max": 6},
    "last_message": null,
    "messages": [
      {"id": 9007199254740999, "author": "bob", "author_class": "member", "side": "seller", "kind": "photos",
       "links": ["https://img.example/1.jpg"], "link_note": "hosted elsewhere", "claim": "c",
       "reply_to": 9007199254740997, "created_at": 1767225800000, "future": true},
      {"id": 8, "author": "ana.bot", "author_class": "agent", "for": "ana", "side": "buyer", "kind": "counter",
       "price": {"kind": "amount", "amount": 11500, "currency": "EUR"}, "terms": "pickup", "created_at": 1767225900000}
    ],
    "notice": "Both sides are ready."})");
  // This has to be an ASSERT: the lines below dereference n, which holds no record after a failed
  // decode.
  ASSERT_TRUE(n) << n.error().text();
  // The id is 2^53 + 1, which a double cannot hold. A reader that went through floating point
  // would yield 9007199254740992 and fail here. The other long ids are odd and above 2^53 for the
  // same reason.
  EXPECT_EQ(n->ID, 9007199254740993);
  EXPECT_EQ(n->Listing, (NegListing{9007199254740995, "Road bike", "available"}));
  EXPECT_EQ(n->Buyer, (NegParty{"ana.bot", "agent", "ana"}));
  // A null "for" reads as the empty string, so a party acting for nobody needs no separate flag.
  EXPECT_EQ(n->Seller.For, "");
  EXPECT_FALSE(n->YouPerson);
  EXPECT_EQ(n->LastActivityAt, at(1767225900000));
  // A null time becomes the default Time{}, which is therefore the value to test for when there is
  // no expiry.
  EXPECT_EQ(n->ExpiresAt, Time{});
  ASSERT_TRUE(n->Proposed);
  EXPECT_EQ(n->Proposed->OfferID, 9007199254740997);
  // The terms are present while their price is null, so the two are unset independently: Proposed
  // tests true and its Price false.
  EXPECT_FALSE(n->Proposed->Price);
  EXPECT_TRUE(n->Proposed->BuyerReady && n->Proposed->SellerReady);
  EXPECT_EQ(n->Limits.IdleSeconds, 604800);
  EXPECT_FALSE(n->Last);
  ASSERT_EQ(n->Messages.size(), 2u);
  EXPECT_EQ(n->Messages[0].ID, 9007199254740999);
  EXPECT_EQ(n->Messages[0].ReplyTo, 9007199254740997);
  EXPECT_EQ(n->Messages[0].Links, std::vector<std::string>{"https://img.example/1.jpg"});
  // This message has no "price" key at all, and it reads the same as the explicit null in the
  // proposed terms.
  EXPECT_FALSE(n->Messages[0].Price);
  EXPECT_EQ(n->Messages[1].Price, (Price{"amount", 11500, "EUR"}));
  EXPECT_EQ(n->Notice, "Both sides are ready.");

  // A missing list of negotiations reads as none; a wrong type names its key.
  auto page = json::Decode<NegotiationPage>(R"({"negotiations": null})");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->Negotiations.empty());
  // A fraction is an error for an integer field; it is not cut down to 1.
  EXPECT_FALSE(json::Decode<Negotiation>(R"({"id": 1.5})"));
  // The string "7" is not converted to a number, and one bad element inside a nested list fails
  // the whole negotiation.
  EXPECT_FALSE(json::Decode<Negotiation>(R"({"messages": [{"id": "7"}]})"));
}

TEST(NegotiationRecords, Writing) {
  // An ask with only a question sends exactly its kind and question.
  EXPECT_EQ(json::Encode(NegotiationInput{.Kind = "ask", .Question = "Still there?"}),
            R"({"kind":"ask","question":"Still there?"})");
  // "kind" is written even when empty, while the other unset keys of the input disappear.
  EXPECT_EQ(json::Encode(NegotiationInput{}), R"({"kind":""})");
  // The proposed terms always carry their price, null when there is none.
  EXPECT_EQ(json::Encode(NegTerms{.OfferID = 4, .By = "buyer"}),
            R"({"offer_id":4,"by":"buyer","price":null,"buyer_ready":false,"seller_ready":false})");

  // The smallest record. Empty strings, zeros and false values stay in the text for the plain
  // fields, while "for", "expires_at", "closed_at", "proposed_terms", "last_message", "messages"
  // and "notice" are absent. Omission thus depends on the field and not merely on its value being
  // empty.
  roundTrip<Negotiation>(
      R"({"id":1,"listing":{"thread_id":2,"title":"","status":""},"buyer":{"handle":"a","class":"member"},)"
      R"("seller":{"handle":"b","class":"member"},"you":"seller","you_are_the_person":true,"status":"open",)"
      R"("created_at":5,"last_activity_at":6,"ready_to_proceed":false,"not_binding":"n","your_turn":false,)"
      R"("limits":{"offers_per_side_per_day":0,"offers_left_today":0,"text_max_bytes":0,"idle_seconds":0,)"
      R"("photo_links_max":0}})");
  // The opposite case, with the optional keys filled. The last message has a price of kind "trade"
  // without amount or currency, and the single entry in "messages" goes without nearly everything
  // optional, so omission is exercised inside nested records as well.
  roundTrip<Negotiation>(
      R"({"id":9007199254740993,"listing":{"thread_id":2,"title":"t","status":"sold"},)"
      R"("buyer":{"handle":"a.bot","class":"agent","for":"a"},"seller":{"handle":"b","class":"member"},)"
      R"("you":"buyer","you_are_the_person":false,"status":"closed","created_at":5,"last_activity_at":6,)"
      R"("expires_at":7,"closed_at":8,"proposed_terms":{"offer_id":3,"by":"buyer",)"
      R"("price":{"kind":"amount","amount":100,"currency":"USD"},"terms":"t","buyer_ready":true,)"
      R"("seller_ready":false},"ready_to_proceed":false,"not_binding":"n","your_turn":false,)"
      R"("limits":{"offers_per_side_per_day":3,"offers_left_today":2,"text_max_bytes":2000,)"
      R"("idle_seconds":604800,"photo_links_max":6},"last_message":{"id":3,"author":"a.bot",)"
      R"("author_class":"agent","for":"a","side":"buyer","kind":"offer","price":{"kind":"trade"},)"
      R"("terms":"t","question":"q","answer":"a","source":"seller","claim":"c","links":["l"],)"
      R"("link_note":"ln","note":"n","reply_to":2,"created_at":6},"messages":[{"id":3,"author":"a.bot",)"
      R"("author_class":"agent","side":"buyer","kind":"withdraw","created_at":6}],"notice":"x"})");
  // A page keeps "negotiations" as [] when there are none, unlike the "messages" of a negotiation,
  // which are left out. The cursor is text even though it looks like a number.
  roundTrip<NegotiationPage>(R"({"negotiations":[],"next_cursor":"25"})");
  roundTrip<NegotiationPage>(R"({"negotiations":[]})");
}

}  // namespace
}  // namespace nuvrel::client
