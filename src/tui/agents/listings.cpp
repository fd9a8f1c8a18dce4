#include "tui/agents/agents.hpp"

#include <array>

#include <fmt/format.h>

#include "tui/areas/areas.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kDot = " \u00b7 ";
constexpr std::string_view kNotMarket = "Listing filters work in a marketplace nuvrel.";

std::string minorText(int64_t minor) { return fmt::format("{}.{:02}", minor / 100, minor % 100); }

// The amount with its currency: "$" before and " USD" after for dollars, else " EUR" after.
std::string withCurrency(const std::string& amount, const std::string& cur, bool longForm) {
  if (cur.empty()) return amount;
  if (cur == "USD") return "$" + amount + (longForm ? " USD" : "");
  return amount + " " + cur;
}

std::string shortAmount(int64_t minor, const std::string& cur) {
  return withCurrency(minor % 100 == 0 ? std::to_string(minor / 100) : minorText(minor), cur, false);
}

std::string statusText(const listingRow& r) { return r.Expired ? "expired" : r.Status; }

// "$12.50 USD", "12.50 EUR", "free"; empty without a price.
std::string priceText(const listingRow& r) {
  if (r.Kind == "amount" && r.Minor) return withCurrency(minorText(*r.Minor), r.Currency, true);
  if (r.Kind == "amount") return {};
  return r.Kind;
}

// "$12", "12 EUR", "trade".
std::string shortPrice(const listingRow& r) {
  if (r.Kind == "amount" && r.Minor) return shortAmount(*r.Minor, r.Currency);
  return priceText(r);
}

}  // namespace

std::string listingColumn(const std::optional<listingRow>& r) {
  if (!r) return {};
  std::string st = statusText(*r);
  return joinNonEmpty({shortPrice(*r), st == "available" ? std::string() : st}, " ");
}

std::string listingLine(const std::optional<listingRow>& r) {
  if (!r) return {};
  return joinNonEmpty({priceText(*r), r->Condition, statusText(*r)}, kDot);
}

std::string listSearch::label() const {
  if (!active()) return {};
  std::string range;
  if (min && max) {
    range = shortAmount(*min, cur) + " to " + shortAmount(*max, cur);
  } else if (min) {
    range = "from " + shortAmount(*min, cur);
  } else if (max) {
    range = "up to " + shortAmount(*max, cur);
  }
  return "listings " + joinNonEmpty({status, range}, ", ");
}

client::ListingQuery listSearch::query(const threadList& list, const std::string& cursor) const {
  const listScope& l = scopeOf(list);
  const std::string& filter = listFilter(list);
  client::ListingQuery q;
  q.District = l.slug;
  q.Nuvrel = l.nuvrel == "none" ? std::string() : l.nuvrel;
  q.Place = l.place;
  size_t b = filter.find_first_not_of(" \t");
  size_t e = filter.find_last_not_of(" \t");
  q.Q = b == std::string::npos ? std::string() : filter.substr(b, e - b + 1);
  q.MinPrice = min;
  q.MaxPrice = max;
  if (min || max) q.Currency = cur;
  q.Status = status;
  q.Cursor = cursor;
  return q;
}

bool marketList(Model& m, const threadList& list) {
  const listScope& l = scopeOf(list);
  if (l.kind != listDistrict || l.nuvrel == "none") return false;
  const nuvrelState& st = zst(m, l.slug);
  for (const nuvrelRow& r : st.rows) {
    if (l.nuvrel.empty() && r.Market) return true;
    if (!l.nuvrel.empty() && r.Slug == l.nuvrel) return r.Market;
  }
  return false;
}

term::Cmd cycleStatus(Model& m, threadList& l) {
  if (!marketList(m, l)) {
    notice(m, std::string(kNotMarket));
    return {};
  }
  static constexpr std::array<std::string_view, 6> order{"", "available", "pending", "sold", "withdrawn", "any"};
  listSearch ls = listingOf(l);
  size_t i = 0;
  while (i < order.size() && order[i] != ls.status) ++i;
  ls.status = std::string(order[(i + 1) % order.size()]);
  return setListing(m, l, ls);
}

term::Cmd priceKey(Model& m, threadList& l) {
  // The price range form is the marketplace subsystem's; until it lands the key says so.
  notice(m, marketList(m, l) ? "Not available yet." : std::string(kNotMarket));
  return {};
}

int badgeCells(bool agent, const std::string& ad) {
  int n = agent ? 8 : 0;
  if (!ad.empty()) n += widthOf(ad) + 1;
  return n;
}

std::vector<seg> badgeSegs(bool agent, const std::string& ad, const Theme& th) {
  std::vector<seg> out;
  if (agent) out.insert(out.end(), {plain(" "), styled("[AGENT]", th.BotBadge)});
  if (!ad.empty()) out.insert(out.end(), {plain(" "), styled(ad, th.BotBadge)});
  return out;
}

}  // namespace nuvrel::tui
