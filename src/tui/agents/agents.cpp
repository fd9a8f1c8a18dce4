#include "tui/agents/state.hpp"

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

void noteMandatesToConfirm(Model& m, const std::vector<std::string>& handles) {
  mandState& s = m.mand ? *m.mand : m.mand.emplace();
  s.mandConfirm.clear();
  for (const auto& h : handles) {
    if (std::string c = cleanHandle(h); !c.empty()) s.mandConfirm.push_back(std::move(c));
  }
  if (s.mandConfirm.empty() || s.mandConfirmSaid) return;
  s.mandConfirmSaid = true;
  const std::string subject = s.mandConfirm.size() == 1
                                  ? s.mandConfirm[0] + "'s marketplace mandate is"
                                  : std::to_string(s.mandConfirm.size()) + " of your agents' marketplace mandates are";
  notice(m, "The marketplace mandate text has changed: " + subject +
                " paused until you confirm it. Press g a, then a on the agent.");
}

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
