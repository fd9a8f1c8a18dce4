/*
 * Hooks the agents features into the program's shared registries: the taker of board documents,
 * message handlers, the help legend, a go-to key, palette commands, a key gate and the frame's
 * banner. registerAgents makes these registrations in one pass, and the work happens later, when
 * the callbacks run. A board document renews the agent rules and the sponsor state, and may also
 * start the review of answers, whose reply comes back through the handler for reviewMsg.
 */
#include "tui/agents/register.hpp"

#include "tui/agents/agents_screen.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/help.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/view.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_agents.hpp"
#include <utility>

namespace nuvrel::tui {

std::vector<paletteCmd> agentDMCommands(Model&) {
  return {paletteCmd{
      .name = "toggle messages from agents",
      .note = "Accept or refuse marketplace messages from agents (a listing's agent may write to you about it).",
      .applies = [](const Model&) { return std::string(); },
      .run = toggleAgentDMs}};
}

void registerAgents() {
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool freshOnline) {
    m.agentInfo.emplace(rowAgentRules(b));
    term::Cmd sponsors = noteBoardSponsors(m, b);
    // Sponsors are noted for each document, but the review is asked for only when freshOnline is
    // set, so a routine refresh of the board sends no review request.
    if (!freshOnline) return sponsors;
    return join({std::move(sponsors), maybeReview(m)});
  });
  handle<sponsorsMsg, onSponsors>();
  registerHelpLegend(labelLegend);
  // AGENTS and the answers of its forms.
  registerContext(typeid(agentsScreen), ctxAgents);
  registerGotoAction("a", goAgents);
  handle<agentTokenMsg, onAgentToken>();
  handle<agentRevokedMsg, onAgentRevoked>();
  handle<mandateEndedMsg, onMandateEnded>();
  handle<mandateMsg, onMandate>();
  handle<agentOfferQuotaMsg, onAgentOfferQuota>();
  handle<agentDMsMsg, onAgentDMs>();
  registerCommands(paletteSection::account, agentDMCommands);
  // Keys.
  registerKeyGate(keyAct, ctxAgents);
  // The marketplace's answers.
  handle<ackTextsMsg, onAckTexts>();
  handle<listingStatusMsg, onListingStatus>();
  registerNegotiations();
  // The review of answers.
  handle<reviewMsg, onReview>();
  registerCommands(paletteSection::people, creditCommands);
  featureParts& f = featureFrame();
  f.banner = [](const drawCtx& dc) { return reviewBannerLine(dc.m); };
  f.bannerClick = reviewBannerClick;
}

}  // namespace nuvrel::tui
