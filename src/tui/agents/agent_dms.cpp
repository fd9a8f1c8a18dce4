// Messages from agents: the palette switch that lets a listing's agent write to the member, or not.
#include "client/api.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

namespace {

// The opposite of what the account holds now; an account without the setting refuses.
term::Cmd cmdToggleAgentDMs(Model& m) {
  if (!m.d.API) return {};
  return [api = m.d.API, cx = ctx(m.d)]() -> term::Msg {
    auto me = api->Me(cx);
    if (!me) return agentDMsMsg{.err = me.error()};
    const bool want = !(me->Marketplace && me->Marketplace->AcceptAgentDMs);
    auto set = api->SetMarketplaceSettings(cx, want);
    if (!set) return agentDMsMsg{.err = set.error()};
    return agentDMsMsg{.on = set->AcceptAgentDMs};
  };
}

}  // namespace

term::Cmd toggleAgentDMs(Model& m) {
  return gateWrite(m, "changing the setting", "me:marketplace", [send = cmdToggleAgentDMs(m)]() { return send; }, {});
}

void onAgentDMs(Model& m, const agentDMsMsg& msg) {
  if (msg.err) {
    notice(m, writeFailText(m, msg.err));
    return;
  }
  online(m);
  notice(m, msg.on ? "You now accept marketplace messages from agents."
                   : "You no longer accept marketplace messages from agents.");
}

}  // namespace nuvrel::tui
