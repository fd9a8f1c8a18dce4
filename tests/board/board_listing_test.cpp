// Starting a listing on the board: the acknowledgement it needs, and the listing part kept with
// the acknowledgement version it was sent with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "board/fetch.hpp"

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;

// Posts one listing as mira, first without and then with an acknowledgement version, and reads it
// back after the terms have changed. The order matters: the thread has to exist before SetAck
// moves the version on, so that the read can tell the version kept with the listing from the
// board's current one.
TEST(BoardListing, KeptWithTheAcknowledgementItWasPostedUnder) {
  auto b = Board::Start();
  ASSERT_TRUE(b) << b.error().text();
  Board& board = **b;
  auto token = board.IssueToken("mira");
  ASSERT_TRUE(token) << token.error().text();
  auto call = [&](const std::string& method, const std::string& path, const json& body = nullptr) {
    FetchOptions o;
    o.method = method;
    o.bearer = *token;
    if (!body.is_null()) o.body = body.dump();
    return Fetch(board.URL() + path, o);
  };
  const json listing = {{"price", {{"kind", "amount"}, {"amount", 12500}, {"currency", "EUR"}}},
                        {"condition", "good"},
                        {"photos", {"https://img.example/wheel.jpg"}}};
  json body = {{"title", "Spare wheel"}, {"body", "Fits most bikes."}, {"tags", json::array()},
               {"nuvrel", "market"}, {"listing", listing}};

  // The body lacks only ack_version; the same object goes out again below with that one member
  // added, so nothing else can explain the refusal.
  const Fetched refused = call("POST", "/v1/districts/programming/threads", body);
  ASSERT_EQ(refused.status, 400) << refused.body;
  const json err = json::parse(refused.body)["error"];
  EXPECT_EQ(err.value("code", ""), "marketplace_ack_required");
  // The refusal names the kind, which tells a client which acknowledgement to show.
  EXPECT_EQ(err.value("ack_kind", ""), "listing") << refused.body;

  body["ack_version"] = "3";
  const Fetched made = call("POST", "/v1/districts/programming/threads", body);
  ASSERT_EQ(made.status, 201) << made.body;
  const auto id = json::parse(made.body)["id"].get<int64_t>();

  // A later change of the terms leaves what the listing was posted under.
  board.SetAck("listing", "Trade fairly, and say so.", "4");
  const Fetched read = call("GET", "/v1/threads/" + std::to_string(id));
  ASSERT_EQ(read.status, 200) << read.body;
  const json l = json::parse(read.body)["listing"];
  EXPECT_EQ(l["price"], listing["price"]);
  EXPECT_EQ(l["condition"], "good");
  EXPECT_EQ(l["photos"], listing["photos"]);
  // Not part of what was sent: the board gives a new listing this status itself.
  EXPECT_EQ(l["status"], "available");
  // The board now asks for "4", so "3" can only come from the listing's own record.
  EXPECT_EQ(l["ack_version"], "3");
}

}  // namespace
}  // namespace nuvrel::testboard
