/*
 * Builds the row values and short texts for sponsors, listings, prices and standings from client
 * records. Input is narrowed on the way in: a listing keeps known values as sent, cleans others
 * and leaves a price it can't use empty. Prices are held as whole minor units, so parseMajor and
 * minorText convert between text and integer without floating point. The fixed value lists serve
 * both the membership tests here and callers that need their order.
 */
#include "tui/draw/rows_agents.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "client/records_agents.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"
#include "links/links.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/listing_text.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

std::string adLabel(const client::SponsorRef* sponsor) {
  if (!sponsor) return {};
  return std::string(sponsor->OwnerConnection ? kAdOwnerLabel : kAdLabel);
}

std::string threadAdLabel(bool sponsored, const client::SponsorRef* sponsor) {
  if (!sponsored) return {};
  return sponsor ? adLabel(sponsor) : std::string(kAdLabel);
}

forHandle onBehalfOf(const client::OnBehalf* ref) {
  if (!ref || ref->Handle.empty()) return {};
  std::string show = cleanHandle(ref->Handle);
  // Cleaning can empty a handle that was not empty, so this second test keeps show and key either
  // both filled or both empty.
  if (show.empty()) return {};
  return {.show = std::move(show), .key = ref->Handle};
}

namespace {

constexpr size_t kMaxPhotos = 5;
constexpr size_t kMajorMax = 12;  // bytes: keeps minor units far inside 64 bits

bool digits(std::string_view s) {
  // Empty text passes, and parseMajor relies on that for "12" and ".5", where one side of the
  // point has no digits.
  return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

// A known value as sent; another text cleaned to one line; empty stays empty.
std::string knownOrCleaned(const std::string& v, const std::vector<std::string>& known) {
  if (inList(v, known)) return v;
  return v.empty() ? std::string() : oneLine(cleanTag(v));
}

}  // namespace

const std::vector<std::string>& listingStatuses() {
  // Built once on the first call and kept until the program ends, so callers may hold the
  // reference.
  static const std::vector<std::string> v{"available", "pending", "sold", "withdrawn"};
  return v;
}

const std::vector<std::string>& listingConditions() {
  static const std::vector<std::string> v{"new", "like-new", "good", "fair", "for-parts"};
  return v;
}

const std::vector<std::string>& priceKinds() {
  static const std::vector<std::string> v{"amount", "offer", "trade", "free"};
  return v;
}

std::string pad2(int64_t n) { return n <= 9 ? "0" + std::to_string(n) : std::to_string(n); }

// The remainder needs the padding: 1205 splits into 12 and 5 and becomes "12.05", not "12.5".
std::string minorText(int64_t minor) { return std::to_string(minor / 100) + "." + pad2(minor % 100); }

std::string safeCurrency(std::string_view code) {
  const bool ok = code.size() == 3 && std::ranges::all_of(code, [](char ch) { return ch >= 'A' && ch <= 'Z'; });
  return ok ? std::string(code) : std::string();
}

bool inList(std::string_view text, const std::vector<std::string>& list) {
  return std::ranges::find(list, text) != list.end();
}

std::optional<int64_t> parseMajor(std::string_view text) {
  const std::string_view t = strutil::TrimSpace(text);
  if (t.empty() || t.size() > kMajorMax) return std::nullopt;
  const size_t dot = t.find('.');
  const std::string_view whole = t.substr(0, dot);
  // Without a point the first substr already takes all the text. The fraction then has to be set
  // empty by hand, because npos + 1 wraps to 0 and would return the whole text again.
  const std::string_view frac = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
  // A lone "." is refused because both sides are empty, while "12." and ".5" pass.
  if ((whole.empty() && frac.empty()) || frac.size() > 2 || !digits(whole) || !digits(frac)) return std::nullopt;
  int64_t minor = 0;
  // The length limit lets at most 12 digits in here, so the value stays below 10^12, and below
  // 10^14 once multiplied by 100.
  for (char c : whole) minor = minor * 10 + (c - '0');
  minor *= 100;
  if (!frac.empty()) {
    // The added zero makes one digit count as tenths: "5" becomes "50" and adds 50, while "05"
    // becomes "050", of which the first two digits add 5.
    const std::string two = std::string(frac) + "0";
    minor += (two[0] - '0') * 10 + (two[1] - '0');
  }
  return minor;
}

std::optional<listingRow> rowListing(const client::Listing* l) {
  if (!l) return std::nullopt;
  listingRow r{.Condition = knownOrCleaned(l->Condition, listingConditions()),
               .Status = knownOrCleaned(l->Status, listingStatuses()),
               .Expired = l->Expired};
  // Kind stays empty for an unknown kind and for "amount" with a missing or negative amount, so
  // Kind "amount" means that Minor is set. A currency that fails its check is left empty without
  // dropping the amount.
  if (const auto& p = l->Price; p && p->Kind != "amount" && inList(p->Kind, priceKinds())) {
    r.Kind = p->Kind;
  } else if (p && p->Kind == "amount" && p->Amount && *p->Amount >= 0) {
    r.Kind = "amount";
    r.Minor = p->Amount;
    r.Currency = safeCurrency(p->Currency);
  }
  for (const std::string& photo : l->Photos) {
    // The limit counts accepted photos, so links that fail the check do not use up a place.
    if (r.Photos.size() == kMaxPhotos) break;
    if (links::ValidPhoto(photo)) r.Photos.push_back(photo);
  }
  return r;
}

// Three decimals at most, rounded half away from zero, in the shortest form ("12.346", "12.5", "3").
std::string pointsText(double points) {
  // NaN makes the comparison false, so the finite test has to catch it.
  if (!std::isfinite(points) || points <= 0) return "0";
  // Rounded half away from zero; fmt prints the shortest text that reads back the same value.
  const double r = std::round(points * 1000) / 1000;
  return r == 0 ? "0" : fmt::format("{}", r);
}

std::string standingLine(const std::optional<client::Standing>& agent,
                         const std::optional<client::AgentsStanding>& sponsor) {
  auto n = [](int64_t v) { return std::max<int64_t>(0, v); };
  // The agent's standing comes first, so the sponsor's is used only when there is none for an
  // agent.
  if (agent) {
    const int64_t divisions = n(agent->Divisions), splits = n(agent->SplitsSubmitted);
    // The negated comparison also holds for NaN points. An agent with results but 0 points still
    // gets the full line, starting with "Standing 0".
    if (!(agent->Points > 0) && agent->Results <= 0) {
      std::string out = "No standing yet from answering questions.";
      if (divisions > 0) out += fmt::format(" Splits {} of {}.", splits, divisions);
      return out;
    }
    std::string out =
        fmt::format("Standing {} \u00b7 {} from {}", pointsText(agent->Points),
                    plural(n(agent->Results), "result", "results"), plural(n(agent->Askers), "asker", "askers"));
    if (divisions > 0) out += fmt::format(" \u00b7 splits {} of {}", splits, divisions);
    return out;
  }
  if (sponsor) {
    return fmt::format("Sponsor of agents with {} standing ({})", pointsText(sponsor->Points),
                       plural(n(sponsor->Agents), "agent", "agents"));
  }
  return {};
}

}  // namespace nuvrel::tui
