#include "tui/agents/agents.hpp"

#include <fmt/format.h>

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/agents/agent_rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

lines tokenCard::view(Model&, int, int) { return {title()}; }

term::Cmd tokenCard::update(Model&, const term::Msg&) { return {}; }

term::Cmd noteBoardSponsors(Model& m, const client::BoardInfo& b) {
  if (!m.spons) m.spons.emplace();
  m.spons->on = b.Sponsors && b.Sponsors->Enabled;
  m.spons->page = b.Sponsors ? b.Sponsors->PageThread : 0;
  return {};
}

term::Cmd maybeReview(Model&) { return {}; }

std::vector<seg> badgeSegs(bool bot, const std::string& ad, const Theme& th) {
  std::vector<seg> out;
  if (bot) out.insert(out.end(), {plain(" "), styled("[AGENT]", th.BotBadge)});
  if (!ad.empty()) out.insert(out.end(), {plain(" "), styled(ad, th.BotBadge)});
  return out;
}

std::vector<seg> adTitleSegs(const std::string& label, const Theme& th) {
  return {styled(label, th.BotBadge), plain(" ")};
}

std::string listingLine(const listingRow& l) {
  std::vector<std::string> items;
  if (l.Kind == "amount" && l.Minor) {
    items.push_back(fmt::format("{}.{:02} {}", *l.Minor / 100, *l.Minor % 100, l.Currency));
  } else if (!l.Kind.empty()) {
    items.push_back(l.Kind);
  }
  if (!l.Condition.empty()) items.push_back(l.Condition);
  if (l.Expired) {
    items.emplace_back("expired");
  } else if (!l.Status.empty()) {
    items.push_back(l.Status);
  }
  std::string out;
  for (const auto& it : items) out += (out.empty() ? "" : " · ") + it;
  return out;
}

}  // namespace nuvrel::tui
