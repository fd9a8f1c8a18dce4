// A listing's texts in lists and the reader, and the listing search of a thread list.
#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "tui/agents/market.hpp"
#include "tui/areas/areas.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kDot = " \u00b7 ";

// The amount with its currency: "$" before (and " USD" after in the long form) for dollars, else
// " EUR" after.
std::string withCurrency(const std::string& amount, const std::string& cur, bool longForm) {
  // An amount without a currency stands bare, with no sign guessed for it.
  if (cur.empty()) return amount;
  if (cur == "USD") return "$" + amount + (longForm ? " USD" : "");
  return amount + " " + cur;
}

}  // namespace

// Expiry wins over the stored status, so an expired listing never reads as available.
std::string statusText(const listingRow& r) { return r.Expired ? "expired" : r.Status; }

// Drops the decimals of whole amounts, at 100 minor units to one: 1200 in USD gives "$12", while
// 1250 goes through minorText and keeps its cents.
std::string shortAmount(int64_t minor, const std::string& cur) {
  return withCurrency(minor % 100 == 0 ? std::to_string(minor / 100) : minorText(minor), cur, false);
}

// A kind other than "amount" is its own text. An amount without a value gives an empty string,
// which the joined texts leave out.
std::string priceText(const listingRow& r) {
  if (r.Kind != "amount") return r.Kind;
  return r.Minor ? withCurrency(minorText(*r.Minor), r.Currency, true) : std::string();
}

std::string shortPrice(const listingRow& r) {
  if (r.Kind == "amount" && r.Minor) return shortAmount(*r.Minor, r.Currency);
  return priceText(r);
}

std::string listingColumn(const std::optional<listingRow>& r) {
  if (!r) return {};
  std::string st = statusText(*r);
  // "available" is blanked and then skipped by the join, so an ordinary listing shows just its
  // price.
  return joinNonEmpty({shortPrice(*r), st == "available" ? std::string() : st}, " ");
}

std::string listingLine(const std::optional<listingRow>& r) {
  if (!r) return {};
  return joinNonEmpty({priceText(*r), r->Condition, statusText(*r)}, kDot);
}

std::string listSearch::label() const {
  if (!active()) return {};
  std::string range;
  // Tests whether a bound is set, not its value, so a minimum of 0 still shows. With 500 and 2000
  // in USD and no status the label is "listings $5 to $20".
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
  client::ListingQuery q;
  q.District = l.slug;
  q.Nuvrel = placeKey(l.nuvrel);
  q.Place = l.place;
  q.Q = std::string(strutil::TrimSpace(listFilter(list)));
  q.MinPrice = min;
  q.MaxPrice = max;
  // The currency goes along only with a price bound; a search by status alone covers every
  // currency.
  if (min || max) q.Currency = cur;
  q.Status = status;
  q.Cursor = cursor;
  return q;
}

int badgeCells(bool agent, const std::string& ad) {
  // The 8 cells are a space and the seven of "[AGENT]". This sum must match what badgeSegs draws,
  // since nameBadgeSegs sets aside room by it.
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

std::vector<seg> nameBadgeSegs(const std::string& name, const term::Style& st, bool agent, const std::string& ad,
                               int w, const Theme& th) {
  // The badges' room comes off first: with w 20 and only the agent badge, the name gets 12 cells.
  // If no name fits in what is left, the badges go and the name takes the whole width.
  if (std::string shown = nameTrim(name, w - badgeCells(agent, ad)); !shown.empty()) {
    std::vector<seg> out{styled(std::move(shown), st)};
    vecutil::Append(out, badgeSegs(agent, ad, th));
    return out;
  }
  return {styled(nameTrim(name, w), st)};
}

}  // namespace nuvrel::tui
