/*
 * Exercises the board's own description in two ways: the answers it computes from its fields, and
 * the JSON it is written to and read from. The first group builds small BoardInfo values and
 * compares method results directly, including a board with no client section. The second sends
 * filled records through json::Encode and json::Decode and compares them whole, while sparse
 * records are compared with exact text, so key order and omitted keys count as well.
 */
#include <gtest/gtest.h>

#include "client/json.hpp"
#include "client/records_board.hpp"
#include "client_records/fixtures.hpp"

namespace nuvrel::client {
namespace {

using testing::At;

// Leaves the rest of the board at its defaults, so a check that uses it depends on the client
// section alone.
BoardInfo boardWithClient(BoardClient c) {
  BoardInfo b;
  b.Client = std::move(c);
  return b;
}

TEST(BoardChecks, ClientVersionPolicy) {
  // The text before the plus sorts against the date after it: comparing whole strings would put
  // ccc+20261130 after aaa+20261201 and fail the first check.
  auto b = boardWithClient({.Latest = "bbb+20261210", .Minimum = "aaa+20261201", .DownloadBase = "https://dl"});
  EXPECT_TRUE(b.ClientTooOld("ccc+20261130"));
  // The minimum itself is accepted, since the bound is inclusive.
  EXPECT_FALSE(b.ClientTooOld("ccc+20261201"));
  EXPECT_FALSE(b.ClientTooOld(""));  // a development build is never too old
  EXPECT_EQ(b.NewerClient("ccc+20261205"), "bbb+20261210");
  EXPECT_EQ(b.NewerClient("ccc+20261210"), "");
  EXPECT_EQ(b.NewerClient(""), "");
  EXPECT_EQ(b.DownloadSite(), "https://dl");
  // Without a minimum nothing is too old, even a build dated before the latest one.
  EXPECT_FALSE(boardWithClient({.Latest = "x+20261210"}).ClientTooOld("ccc+20261130"));

  BoardInfo none;
  EXPECT_FALSE(none.ClientTooOld("ccc+20261130"));
  EXPECT_EQ(none.NewerClient("ccc+20261130"), "");
  EXPECT_EQ(none.DownloadSite(), "");
}

TEST(BoardChecks, TaxonomyAndLoginMethods) {
  EXPECT_FALSE(BoardInfo{.Taxonomy = 2}.NewerTaxonomy());
  EXPECT_TRUE(BoardInfo{.Taxonomy = 3}.NewerTaxonomy());
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the braces.
  EXPECT_TRUE((BoardInfo{.Auth = {{"v1", "v2"}}}.OffersV2()));
  EXPECT_FALSE(BoardInfo{.Auth = {{"v1"}}}.OffersV2());
}

// Settings no screen reads still come back unchanged from the cache's round trip.
TEST(BoardRecords, EveryFieldSurvivesARoundTrip) {
  // A double rounds 9007199254740993 to 9007199254740992, so the two places that hold it catch
  // integers that pass through a double.
  BoardInfo b{
      .Name = "Board",
      .PrivacyNotice = "p",
      .WelcomeNote = "w",
      .Version = "1.0",
      .Sorts = {"hot", "recent"},
      .DefaultSort = "hot",
      .InviteOnly = true,
      .Limits = {{"title_max", 300}, {"huge", 9007199254740993}},
      .MaxBodyBytes = 1 << 20,
      .EditWindowS = 600,
      .MaxLimit = 100,
      .DMPrivacy = "followers",
      .Agents = {"/mcp", "nuvrel_agt_", ".bot", 3, 10, 86400, "agents", {"x", "y"}, true, 4000, 2000},
      .Auth = {{"v1", "v2"}},
      .WebPath = "/web/",
      .Taxonomy = 2,
      .Levels = {"zone", "district"},
      .Sponsors = BoardSponsors{true, 9007199254740993},
      .Client = BoardClient{"a+20261210", "a+20261201", "https://dl"},
      .AgentAnswers = BoardAgentAnswers{1, 2, 3, 4, 5, 6, 7, 8, 9, 0.75, 10, 11, "note"},
      .Terms = BoardTerms{"3", "sum", "2026-12-01", "https://t", "https://a"},
      .OpenProblems =
          BoardOpenProblems{
              "problems", "Problems", {"a"}, {"r"}, 60, 2, 3, 4, 5, {{"main", 0.5}}, 0.1, 100.25, "CC-BY"},
  };
  auto back = json::Decode<BoardInfo>(json::Encode(b));
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, b);

  Me me{.ID = 1,
        .Handle = "ann",
        .Class = "member",
        .Role = "sysop",
        .Trust = 2,
        .CreatedAt = At(5),
        .Marketplace = MarketplaceSettings{true},
        .MarketplaceMandate = MandateState{true, true, 4, At(1), At(2), At(3)},
        .Subnuvrels =
            SubnuvrelEligibility{false, {{"too_new", "Wait", At(9), 1, 2}}, At(10), true, 1, 2, 3, 4, 5, 6, {"s"}},
        .TermsAcknowledged = "3",
        .MandatesToConfirm = {"helper.bot"}};
  auto meBack = json::Decode<Me>(json::Encode(me));
  ASSERT_TRUE(meBack) << meBack.error().text();
  EXPECT_EQ(*meBack, me);
}

TEST(BoardRecords, EmptyValuesFollowTheirRules) {
  EXPECT_EQ(json::Encode(MandateState{}), R"({"active":false})");
  EXPECT_EQ(json::Encode(InviteInfo{.ID = 1}), R"({"id":1,"created_at":0,"redeemed":false})");
  // A time that is set to zero is written, while an unset one leaves its key out.
  EXPECT_EQ(json::Encode(InviteInfo{.ID = 1, .RedeemedAt = At(0)}),
            R"({"id":1,"created_at":0,"redeemed":false,"redeemed_at":0})");
  EXPECT_EQ(json::Encode(BoardClient{}), "{}");
  EXPECT_EQ(json::Encode(KeyInfo{.ID = 2, .Label = "laptop"}),
            R"({"id":2,"label":"laptop","created_at":0,"current":false})");
}

}  // namespace
}  // namespace nuvrel::client
