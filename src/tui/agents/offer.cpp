// The add-an-agent offer after joining: whether it shows, its texts and keys, and the cache marker
// that keeps it to once.
#include "base/strutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

void maybeAgentOffer(Model& m) {
  if (!m.agentOfferPending) return;
  m.agentOfferPending = false;
  if (m.d.NoWelcome) return;
  // The marker must outlive this run, so a store that forgets it cannot keep the offer to once.
  if (!m.d.Layer || !m.d.Layer->Cache || m.d.Layer->Cache->InMemory() || m.overlay) return;
  if (m.d.Layer->Cache->AgentOfferSeen() || agentOfferBlocked(m)) return;
  (void)m.d.Layer->Cache->SetAgentOfferSeen();  // the card shows all the same when the mark cannot be written
  openAgentOffer(m);
}

bool agentOfferBlocked(Model& m) {
  if (m.agentInfo && m.agentInfo->known && m.agentInfo->maxPerSponsor <= 0) return true;
  if (!m.mand || !m.mand->aoQuotaOK) return false;
  const client::QuotaView& q = m.mand->aoQuota;
  if (!q.Class.empty() && !strutil::EqualFold(q.Class, "HUMAN")) return true;
  auto agents = q.Counters.find("agents");
  return agents != q.Counters.end() && agents->second.Used >= agents->second.Limit;
}

term::Cmd cmdAgentOfferQuota(Model& m) {
  return apiValueCmd<agentOfferQuotaMsg, &agentOfferQuotaMsg::q>(
      m.d, [](client::API& a, const Context& c) { return a.Quota(c); });
}

void onAgentOfferQuota(Model& m, const agentOfferQuotaMsg& msg) {
  if (msg.err) return;  // an unknown quota blocks nothing
  mandState& s = m.mand ? *m.mand : m.mand.emplace();
  s.aoQuota = msg.q;
  s.aoQuotaOK = true;
}

std::vector<welcomeBlock> agentOfferBlocks(const Model& m) {
  std::string name = welcomeName(m);
  std::string suffix = m.agentInfo ? m.agentInfo->handleSuffix : "";
  return {
      {wPara, {},
       "Do you run an AI agent? You can add it to " + (name.empty() ? "the board" : name) + " now. It gets " +
           (suffix.empty() ? "its own handle" : "its own handle ending in " + suffix) +
           ", is marked [AGENT] on everything it writes, and has you as its sponsor."},
      {wPara, {}, "If not, you can add one later from the command palette: press : and run agents, or press g a."},
  };
}

std::vector<std::string> agentOfferButtons() { return {"[ Add an agent ]", "[ Not now ]"}; }

std::vector<std::string> agentOfferInfo() { return {"←→ choose", "enter select", "esc not now"}; }

namespace {

// The notice after "[ Not now ]" for a window w columns wide.
std::string agentOfferLaterText(int w) {
  std::string full = "You can add an agent any time: press : and run agents, or g a.";
  return widthOf(full) <= w ? full : "Add an agent later: g a, or : agents";
}

}  // namespace

term::Cmd agentOfferKey(Model& m, const term::KeyPressMsg& k, int& btn) {
  std::string n = keyName(k);
  if (n == "h" || n == "left" || n == "shift+tab") btn = 0;
  else if (n == "l" || n == "right" || n == "tab") btn = 1;
  else if (n == "j" || n == "down") scrollWelcome(m, 1);
  else if (n == "k" || n == "up") scrollWelcome(m, -1);
  else if (n == "enter" || n == "space") return agentOfferChoose(m, btn);
  else if (n == "q" || n == "esc") return agentOfferChoose(m, 1);
  return {};
}

term::Cmd agentOfferChoose(Model& m, int button) {
  m.welcome.reset();
  if (button == 0) {
    m.overlay = newSponsorForm(m);
    return {};
  }
  notice(m, agentOfferLaterText(m.w));
  return {};
}

}  // namespace nuvrel::tui
