#include "tui/draw/rows_agents.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "client/records.hpp"
#include "links/links.hpp"
#include "tui/draw/line.hpp"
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
  if (show.empty()) return {};
  return {.show = std::move(show), .key = ref->Handle};
}

namespace {

constexpr size_t kMaxPhotos = 5;

bool knownPriceKind(std::string_view k) { return k == "amount" || k == "offer" || k == "trade" || k == "free"; }

bool currencyCode(std::string_view c) {
  return c.size() == 3 && std::ranges::all_of(c, [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

}  // namespace

std::optional<listingRow> rowListing(const client::Listing* l) {
  if (!l) return std::nullopt;
  listingRow r{.Condition = cleanTag(l->Condition), .Status = cleanTag(l->Status), .Expired = l->Expired};
  if (l->Price) {
    if (knownPriceKind(l->Price->Kind)) r.Kind = l->Price->Kind;
    if (l->Price->Amount && *l->Price->Amount >= 0) r.Minor = l->Price->Amount;
    if (currencyCode(l->Price->Currency)) r.Currency = l->Price->Currency;
  }
  for (const std::string& p : l->Photos) {
    if (r.Photos.size() == kMaxPhotos) break;
    if (links::ValidPhoto(p)) r.Photos.push_back(p);
  }
  return r;
}

std::string pointsText(double points) {
  if (!(points > 0)) return "0";
  if (points == std::floor(points) && points < 1e15) return fmt::format("{}", static_cast<int64_t>(points));
  return fmt::format("{:.1f}", points);
}

std::string standingLine(const std::optional<client::Standing>& agent,
                         const std::optional<client::AgentsStanding>& sponsor) {
  auto n = [](int64_t v) { return std::max<int64_t>(0, v); };
  if (agent) {
    const int64_t divisions = n(agent->Divisions), splits = n(agent->SplitsSubmitted);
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
