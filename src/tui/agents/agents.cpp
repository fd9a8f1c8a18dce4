#include "tui/agents/agents.hpp"

#include "client/records.hpp"
#include "tui/core/model.hpp"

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

term::Cmd cmdAgentOfferQuota(Model&) { return {}; }

std::vector<seg> adTitleSegs(const std::string& label, const Theme& th) {
  return {styled(label, th.BotBadge), plain(" ")};
}

}  // namespace nuvrel::tui
