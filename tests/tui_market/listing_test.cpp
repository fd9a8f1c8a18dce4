// A listing's row and texts, a typed price, and the price range of a marketplace list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/records.hpp"
#include "tui/agents/market.hpp"

namespace nuvrel::tui::testing {
namespace {

// Sets only the price, status and condition; tests that need photos or the expired flag set them
// on the result. The amount is optional so that a row can tell a missing price from a price of
// zero.
client::Listing listing(std::string kind, std::optional<int64_t> amount, std::string cur,
                        std::string status = "available", std::string cond = "") {
  client::Listing l;
  l.Price = client::Price{.Kind = std::move(kind), .Amount = amount, .Currency = std::move(cur)};
  l.Status = std::move(status);
  l.Condition = std::move(cond);
  return l;
}

TEST(ListingRow, PricesAndTexts) {
  struct row {
    client::Listing in;
    std::string price, shortP, column, line;
  };
  // Amounts are in hundredths: 1250 USD reads "$12.50 USD" in full and "$12.50" in short, while
  // 1200 EUR shortens to "12 EUR" because zero cents are dropped. A currency counts only as three
  // capital letters, so "usd" and "EURO" leave the bare number. A negative or missing amount, or a
  // kind in other letter case such as "Amount", gives no price but keeps the status. The column
  // leaves out "available"; the line does not.
  const std::vector<row> rows = {
      {listing("amount", 1250, "USD", "available", "like-new"), "$12.50 USD", "$12.50", "$12.50",
       "$12.50 USD \u00b7 like-new \u00b7 available"},
      {listing("amount", 1200, "EUR", "sold"), "12.00 EUR", "12 EUR", "12 EUR sold", "12.00 EUR \u00b7 sold"},
      {listing("amount", 0, "USD"), "$0.00 USD", "$0", "$0", "$0.00 USD \u00b7 available"},
      {listing("amount", 5, ""), "0.05", "0.05", "0.05", "0.05 \u00b7 available"},
      {listing("amount", 1250, "usd"), "12.50", "12.50", "12.50", "12.50 \u00b7 available"},
      {listing("amount", 1200, "EURO"), "12.00", "12", "12", "12.00 \u00b7 available"},
      {listing("amount", -1, "USD", "pending", "good"), "", "", "pending", "good \u00b7 pending"},
      {listing("amount", std::nullopt, "USD"), "", "", "", "available"},
      {listing("Amount", 1200, "USD"), "", "", "", "available"},
      {listing("trade", 500, "USD", "pending"), "trade", "trade", "trade pending", "trade \u00b7 pending"},
      {listing("free", std::nullopt, "", "on hold"), "free", "free", "free on hold", "free \u00b7 on hold"},
  };
  for (const auto& r : rows) {
    auto got = rowListing(&r.in);
    ASSERT_TRUE(got);
    EXPECT_EQ(priceText(*got), r.price) << r.line;
    EXPECT_EQ(shortPrice(*got), r.shortP) << r.line;
    EXPECT_EQ(listingColumn(got), r.column) << r.line;
    EXPECT_EQ(listingLine(got), r.line);
  }
  // A null listing gives an empty optional, and the column text of that is empty, so a list can
  // draw threads without listings through the same calls.
  EXPECT_FALSE(rowListing(nullptr));
  EXPECT_EQ(listingColumn(std::nullopt), "");
}

TEST(ListingRow, ExpiryConditionsAndPhotos) {
  client::Listing l = listing("amount", 900, "USD", "sold", "like-new");
  // The flag outranks the stored status: this listing is "sold", yet both the status text and the
  // column say "expired".
  l.Expired = true;
  // Only the https entries survive, in their given order; the ftp address and the plain words are
  // dropped.
  l.Photos = {"https://p.example/1.jpg", "ftp://p.example/2.jpg",   "https://p.example/3.jpg", "not a link",
              "https://p.example/5.jpg", "https://p.example/6.jpg", "https://p.example/7.jpg"};
  auto r = rowListing(&l);
  EXPECT_EQ(statusText(*r), "expired");
  EXPECT_EQ(listingColumn(r), "$9 expired");
  EXPECT_EQ(r->Condition, "like-new");
  EXPECT_THAT(r->Photos,
              ::testing::ElementsAre("https://p.example/1.jpg", "https://p.example/3.jpg", "https://p.example/5.jpg",
                                     "https://p.example/6.jpg", "https://p.example/7.jpg"));
  EXPECT_THAT(listingConditions(), ::testing::ElementsAre("new", "like-new", "good", "fair", "for-parts"));
  // Cents need the leading zero, or 5 would read as 0.5, which is fifty.
  EXPECT_EQ(minorText(5), "0.05");
  EXPECT_EQ(pad2(9), "09");
  EXPECT_EQ(pad2(10), "10");
}

TEST(ParseMajor, Table) {
  // The part after the dot is padded to two digits, so "12.5" is 1250 and ".5" is 50. Either side
  // of the dot may be empty, but not both. Twelve whole digits are accepted and thirteen refused.
  // Signs, commas and a third decimal are refused rather than rounded.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> rows = {
      {"12", 1200},
      {" 7 ", 700},
      {"12.5", 1250},
      {".5", 50},
      {"5.", 500},
      {"1.05", 105},
      {"0", 0},
      {"999999999999", 99999999999900},
      {".", std::nullopt},
      {"1.234", std::nullopt},
      {"1,50", std::nullopt},
      {"-3", std::nullopt},
      {"1234567890123", std::nullopt},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"+3", std::nullopt},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(parseMajor(in), want) << "\"" << in << "\"";
}

TEST(ParseRange, TableAndLabels) {
  constexpr std::string_view general =
      "Type a range like 10-50, -50 or 10-, then a currency if it is not USD (10-50 EUR).";
  struct row {
    std::string in;
    std::optional<int64_t> min, max;
    std::string cur, err, label;
  };
  // An empty side of the dash leaves that bound unset, and equal bounds are allowed. The currency
  // defaults to USD and is raised to capitals. Spaces around the dash are refused, as is a lone
  // number. Blank input is no error: it gives no bounds, no currency and an empty label.
  const std::vector<row> rows = {
      {"10-50", 1000, 5000, "USD", "", "listings $10 to $50"},
      {"-50 eur", std::nullopt, 5000, "EUR", "", "listings up to 50 EUR"},
      {"$10.5-", 1050, std::nullopt, "USD", "", "listings from $10.50"},
      {"10-10", 1000, 1000, "USD", "", "listings $10 to $10"},
      {"$10-$50", 1000, 5000, "USD", "", "listings $10 to $50"},
      {"50-10", {}, {}, "", "The first number must not be bigger than the second.", ""},
      {"10 - 50", {}, {}, "", std::string(general), ""},
      {"10", {}, {}, "", std::string(general), ""},
      {"-", {}, {}, "", std::string(general), ""},
      {"1.234-5", {}, {}, "", std::string(general), ""},
      {"10-50 EURO", {}, {}, "", "A currency is three letters, such as USD or EUR.", ""},
      {"10-50 E1R", {}, {}, "", "A currency is three letters, such as USD or EUR.", ""},
      {"   ", {}, {}, "", "", ""},
  };
  for (const auto& r : rows) {
    rangeParse p = parseRange(r.in);
    EXPECT_EQ(p.err, r.err) << r.in;
    // For refused input only the message is checked, not what the bounds hold.
    if (!r.err.empty()) continue;
    EXPECT_EQ(p.min, r.min) << r.in;
    EXPECT_EQ(p.max, r.max) << r.in;
    // The parsed values go straight into a search, so the label shows both steps agree: "$10.5-"
    // becomes 1050 and reads "from $10.50".
    listSearch ls{.min = p.min, .max = p.max, .cur = p.cur};
    EXPECT_EQ(ls.label(), r.label) << r.in;
  }
  // A status comes before the price, with a comma between them; alone it stands without one.
  EXPECT_EQ((listSearch{.status = "sold", .min = 1000, .max = 5000, .cur = "USD"}.label()),
            "listings sold, $10 to $50");
  EXPECT_EQ(listSearch{.status = "any"}.label(), "listings any");
  const listSearch from{.min = 2000, .cur = "EUR"};
  EXPECT_EQ(from.label(), "listings from 20 EUR");
}

}  // namespace
}  // namespace nuvrel::tui::testing
