#include "tui/agents/state.hpp"

#include <algorithm>

#include "client/records_board.hpp"
#include "tui/core/apicmd.hpp"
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
  sponsorState& s = m.spons ? *m.spons : m.spons.emplace();
  s.on = b.Sponsors && b.Sponsors->Enabled;
  if (!s.on) return {};  // the list and the page stay for a document that turns sponsors on again
  s.page = std::max<int64_t>(b.Sponsors->PageThread, 0);
  if (s.asked || !m.d.API) return {};
  s.asked = true;
  // The sponsors are the same for everyone: asked without sign-in, so the board never learns who looks.
  return apiValueCmd<sponsorsMsg, &sponsorsMsg::list>(
      m.d, [](client::API& api, const Context& c) { return api.Sponsors(c); });
}

void onSponsors(Model& m, const sponsorsMsg& msg) {
  sponsorState& s = m.spons ? *m.spons : m.spons.emplace();
  if (msg.err) {
    s.asked = false;  // silent: the next board document asks again
    return;
  }
  s.list = msg.list;
  s.loaded = true;
}

std::vector<seg> adTitleSegs(const std::string& label, const Theme& th) {
  return {styled(label, th.BotBadge), plain(" ")};
}

}  // namespace nuvrel::tui
