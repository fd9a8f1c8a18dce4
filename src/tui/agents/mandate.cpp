// A marketplace mandate: the MARKETPLACE modal's mandate face opened from AGENTS, the grant or the
// re-confirmation of a paused mandate once the member agrees, and its result.
#include <algorithm>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

// The offline words of both the grant and the re-confirmation.
constexpr std::string_view kOfflineGrant = "granting a mandate";

// The request the agreed modal sends, made from copies: the modal may be put away meanwhile.
term::Cmd cmdMandate(Model& m, const ackModal& modal) {
  mandateMsg proto{.modal = modal.id(), .handle = modal.agent->Handle, .reconfirm = modal.reconfirm};
  if (!pathKey(modal.agent->Key)) {
    proto.err = errors::New("that agent's handle cannot be sent");
    return [proto]() -> term::Msg { return proto; };
  }
  return apiValueCmd<mandateMsg, &mandateMsg::mand>(
      m.d,
      [key = modal.agent->Key, version = modal.version, again = modal.reconfirm](client::API& a, const Context& cx) {
        return again ? a.ConfirmMandate(cx, key, version) : a.GrantMandate(cx, key, version);
      },
      std::move(proto));
}

// The modal of that id while it is still the overlay.
ackModal* openModal(Model& m, formID id) {
  auto* modal = dynamic_cast<ackModal*>(m.overlay.get());
  return modal != nullptr && modal->id() == id ? modal : nullptr;
}

}  // namespace

std::string keyOf(keyID id) {
  const binding* b = bindingByID(id);
  if (b == nullptr || b->Keys.empty() || b->Keys.front().empty()) return "?";
  return keyLabel(b->Keys.front());
}

term::Cmd askMandate(Model& m, const agentRow& r) {
  auto modal = std::make_shared<ackModal>();
  modal->back = m.overlay.share();
  modal->kind = "mandate";
  modal->agent = r;
  modal->changed = modal->reconfirm = r.MandatePaused;
  m.overlay = modal;
  if (const client::AckText* t = knownAck(m, "mandate")) {
    modal->fill(t->Text, t->Agree, t->Version);
    return {};
  }
  modal->loading = true;
  return apiValueCmd<ackTextsMsg, &ackTextsMsg::set>(
      m.d, [](client::API& a, const Context& cx) { return a.MarketplaceAck(cx); }, ackTextsMsg{.modal = modal->id()});
}

term::Cmd ackModal::closeMandate(Model& m, bool agreed) {
  if (!agreed) {
    if (m.overlay.get() == this) m.overlay = back;
    notice(m, "No mandate was granted.");
    return {};
  }
  if (!agent) return {};
  busy = true;
  errText.clear();
  const formID from = id();
  const std::string what = reconfirm ? "confirming the mandate" : std::string(kOfflineGrant);
  auto refused = [from, what](Model& mm) {
    if (ackModal* modal = openModal(mm, from)) {
      modal->busy = false;
      modal->errText = offlineText(what);
    }
  };
  return gateWrite(
      m, what, "agent:" + agent->Key, [send = cmdMandate(m, *this)]() { return send; }, {std::move(refused)});
}

term::Cmd onMandate(Model& m, const mandateMsg& msg) {
  ackModal* modal = openModal(m, msg.modal);
  if (msg.err) {
    if (modal != nullptr && !modal->retried && client::IsAckRequired(msg.err)) {
      // The text changed under the member: shown once more, to read and agree to again.
      const client::AckText t = refusedAck(msg.err, "mandate");
      rememberAck(m, t);
      modal->busy = false;
      modal->retried = modal->changed = true;
      modal->fill(t.Text, t.Agree, t.Version);
      return {};
    }
    std::string text = writeFailure(m, kOfflineGrant, msg.err);
    if (modal != nullptr) {
      modal->busy = false;
      modal->errText = std::move(text);
    } else {
      notice(m, std::move(text));
    }
    return {};
  }
  online(m);
  if (modal != nullptr) m.overlay = modal->back;
  const std::string date = dateText(unixMs(msg.mand.ExpiresAt));
  if (msg.reconfirm) {
    if (m.mand) std::erase(m.mand->mandConfirm, msg.handle);
    notice(m, "Confirmed: " + msg.handle + " may list for you in the marketplace again, until " + date + ".");
  } else {
    notice(m, msg.handle + " may now list for you in the marketplace until " + date + ". Revoke it any time with " +
                  keyOf(keyStatus) + ".");
  }
  return cmdAgents(m);
}

}  // namespace nuvrel::tui
