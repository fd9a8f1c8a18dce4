// Marketplace listings as thread lists use them: the listing search of a list, its label and query,
// the short and long listing texts of a row, and the agent and sponsor badges after a name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "term/cmd.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;
class Theme;
class threadList;
struct listingRow;

struct listSearch {
  std::string status{};
  std::optional<int64_t> min{}, max{};  // minor units
  std::string cur{};
  bool active() const { return !status.empty() || min || max; }
  // "listings sold, from $5"; empty when nothing is set.
  std::string label() const;
  client::ListingQuery query(const threadList& l, const std::string& cursor) const;
  bool operator==(const listSearch&) const = default;
};

// "$12.50 USD", "12.50 EUR", "free"; empty without a price.
std::string priceText(const listingRow& r);
// "$12", "12 EUR", "trade".
std::string shortPrice(const listingRow& r);
// The short list column: "$12 sold", "expired"; "available" left out.
std::string listingColumn(const std::optional<listingRow>& r);
// The long line: "$12.50 USD · like-new · available".
std::string listingLine(const std::optional<listingRow>& r);

// A district list that shows a marketplace nuvrel.
bool marketList(Model& m, const threadList& l);
// The listing-status and price keys of a list.
term::Cmd cycleStatus(Model& m, threadList& l);
term::Cmd priceKey(Model& m, threadList& l);

// The cells the badges after an author name take: " [AGENT]" and " " + the sponsor label.
int badgeCells(bool agent, const std::string& ad);
std::vector<seg> badgeSegs(bool agent, const std::string& ad, const Theme& th);

}  // namespace nuvrel::tui
