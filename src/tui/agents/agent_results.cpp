// The answers of adding an agent, replacing its token, revoking it and ending its mandate: the token
// card in place of the form that asked, or the failure in that form while it still shows.
#include "client/errors.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

namespace {

// The failure in the asking form while it shows, else as a notice.
void failIn(Model& m, formID from, const std::string& what, const Error& err) {
  std::string text = writeFailure(m, what, err);
  if (!failInForm<sponsorForm, agentConfirm>(m, from, text)) notice(m, std::move(text));
}

// The form is done: its notice shown, or held for the token card it is parked under.
term::Cmd settled(Model& m, formID from, std::string text) {
  online(m);
  auto hold = holdNotice(m, from);
  dropForm(m, from);
  notice(m, std::move(text));
  term::Cmd reload = cmdAgents(m);
  hold(m);
  return reload;
}

}  // namespace

std::string writeFailure(Model& m, std::string_view offlineWhat, const Error& err) {
  if (!client::IsOffline(err)) return writeFailText(m, err);
  m.offline = true;
  return offlineText(offlineWhat);
}

term::Cmd onAgentToken(Model& m, const agentTokenMsg& msg) {
  if (msg.err) {
    failIn(m, msg.from, msg.what, msg.err);
    return {};
  }
  online(m);
  auto [url, ok] = agentEndpoint(m);
  auto card = newTokenCard(msg.handle, msg.token, ok ? url : std::string(), msg.rotated);
  dropForm(m, msg.from);
  if (m.overlay) card->parked = m.overlay.share();
  m.overlay = std::move(card);
  return cmdAgents(m);
}

term::Cmd onAgentRevoked(Model& m, const agentRevokedMsg& msg) {
  if (msg.err) {
    failIn(m, msg.from, "revoking", msg.err);
    return {};
  }
  return settled(m, msg.from, msg.handle + " was revoked.");
}

term::Cmd onMandateEnded(Model& m, const mandateEndedMsg& msg) {
  if (msg.err) {
    failIn(m, msg.from, "ending the mandate", msg.err);
    return {};
  }
  return settled(m, msg.from, msg.handle + " can no longer list for you in the marketplace.");
}

}  // namespace nuvrel::tui
