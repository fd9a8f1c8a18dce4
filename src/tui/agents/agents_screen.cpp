// AGENTS: loading the list and the quota, keeping the selection on the same agent, and the keys.
#include "tui/agents/agents_screen.hpp"

#include <algorithm>

#include "base/vecutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/market.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

// The cached list; no message when nothing is kept.
term::Cmd savedAgents(Model& m, int64_t gen) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache, gen]() -> term::Msg {
    auto e = store->Agents();
    if (!e) return {};
    // fresh stays false here, which lets update() drop this copy once the service's list is in.
    return agentsMsg{.list = std::move(e->Value), .gen = gen};
  };
}

// Marks its answer fresh even when it failed; update() reports an error only from a fresh answer.
term::Cmd freshAgents(Model& m, int64_t gen) {
  return layerOrAPICmd(
      m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshAgents(c); },
      [](client::API& a, const Context& c) { return a.Agents(c); },
      [gen](std::vector<client::Agent> list, bool offline, Error err) -> term::Msg {
        return agentsMsg{.list = std::move(list), .offline = offline, .err = std::move(err), .fresh = true, .gen = gen};
      });
}

term::Cmd agentQuota(Model& m, int64_t gen) {
  return apiValueCmd<agentQuotaMsg, &agentQuotaMsg::q>(m.d, [](client::API& a, const Context& c) { return a.Quota(c); },
                                                       {.gen = gen});
}

}  // namespace

term::Cmd cmdAgents(Model& m) {
  // Each ask after a change (a token replaced, an agent revoked) has its own generation: its answers
  // may come after a later ask's, and must not put the list from before the change back.
  static int64_t last = 0;
  // All three requests of one ask share this number. If ask 5's list is already in, a late answer
  // of ask 4 is dropped.
  int64_t gen = ++last;
  return term::Batch({savedAgents(m, gen), freshAgents(m, gen), agentQuota(m, gen)});
}

agentsScreen* agentsOf(Model& m) { return dynamic_cast<agentsScreen*>(gotoHeld(m, "a")); }
const agentsScreen* agentsOf(const Model& m) { return dynamic_cast<const agentsScreen*>(gotoHeld(m, "a")); }

term::Cmd goAgents(Model& m) {
  // Made on the first visit and kept in the go-to slot of "a" for the run.
  auto& slot = gotoSlot(m, "a");
  if (!slot) slot = std::make_shared<agentsScreen>();
  return goTo(m, slot.share());
}

std::optional<std::string> agentsPerson(Model& m) {
  agentsScreen* s = agentsOf(m);
  // The screen stays in its go-to slot after it is left, so having been made does not mean it is
  // on top.
  if (s == nullptr || m.stack.empty() || m.stack.back().get() != s) return std::nullopt;
  const agentRow* r = s->selected();
  return r ? r->Key : std::string();
}

agentPick agentsPick(const Model& m) {
  const agentsScreen* s = agentsOf(m);
  if (s == nullptr || m.stack.empty() || m.stack.back().get() != s) return {};
  return {.onTop = true, .row = s->selected()};
}

term::Cmd agentsScreen::init(Model& m) {
  // Lets the cached copy fill the list again until the new answer arrives. A reload through
  // cmdAgents alone, as after a revocation, leaves fresh set, so there the cached copy from before
  // the change is ignored.
  if (loaded) fresh = false;
  return cmdAgents(m);
}

// The pointer goes into rows and is invalid once update() assigns a new list.
const agentRow* agentsScreen::selected() const {
  if (cursor < 0 || cursor >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(cursor)];
}

term::Cmd agentsScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* q = msg.as<agentQuotaMsg>()) {
    if (q->gen < quotaGen) return {};
    // Raised even when the quota request failed; the last good quota then stays in place.
    quotaGen = q->gen;
    if (!q->err) {
      quota = q->q;
      quotaOK = true;
    }
    return {};
  }
  const auto* a = msg.as<agentsMsg>();
  // An equal generation passes, because the cached and the fresh list of one ask carry the same
  // number.
  if (a == nullptr || a->gen < listGen) return {};
  listGen = a->gen;
  if (a->err) {
    if (a->fresh) {
      // A failed refresh over a list already shown does not count as a failed load.
      failed = !loaded;
      fail(m, "load your agents", a->err);
    }
    return {};
  }
  // The two answers of one ask can come in either order; a cached one that comes second is
  // dropped.
  if (!a->fresh && fresh) return {};
  if (a->fresh) {
    fresh = true;
    noteFresh(m, a->offline);
  }
  std::optional<std::string> was;
  // The key is copied before rows is replaced, since selected() points into the old rows.
  if (const agentRow* r = selected()) was = r->Key;
  rows = rowAgents(a->list);
  loaded = true;
  if (was) {
    // The cursor follows the agent, not the position: if the agent at index 2 comes back at index
    // 1, the cursor becomes 1. If it is gone, the index stays and is clamped below.
    auto it = std::ranges::find_if(rows, [&](const agentRow& r) { return r.Key == *was; });
    if (it != rows.end()) cursor = static_cast<int>(it - rows.begin());
  }
  // With no rows this gives 0, and selected() then returns nullptr.
  cursor = std::clamp(cursor, 0, std::max(static_cast<int>(rows.size()) - 1, 0));
  return {};
}

std::vector<std::string> agentsScreen::hints(Model&) {
  auto out = hsc(ctxAgents, {keyBack, keyQuit, keyDown, keyNew});
  if (selected() != nullptr) {
    vecutil::Append(out, hsc(ctxAgents, {keyRotate, keyHide, keyProfile, keyAct, keyStatus}));
  }
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

std::vector<std::string> agentsScreen::itemHints(Model& m) {
  return onlyHints(hints(m), ctxAgents, {keyRotate, keyHide, keyAct, keyStatus});
}

std::string agentsScreen::actRefusal() const {
  const agentRow* r = selected();
  if (r == nullptr) return "There is no agent selected.";
  if (r->Revoked) return r->Handle + " is revoked. A revoked agent cannot be changed.";
  return {};
}

term::Cmd agentsScreen::key(Model& m, keyID id, const term::Key&) {
  if (moveCursor(cursor, id, static_cast<int>(rows.size()), fit)) return {};
  switch (id) {
    case keyBack:
      return pop(m);
    case keyNew:
      m.overlay = newSponsorForm(m);
      return {};
    case keyRotate:
    case keyHide:
    case keyAct:
    case keyStatus:
      break;
    default:
      return {};
  }
  // The four keys that act on an agent share this check. An empty refusal also proves that a row
  // is selected, which the dereference below relies on.
  if (std::string why = actRefusal(); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  const agentRow& r = *selected();
  switch (id) {
    case keyRotate:
      // The flags are rotate, then mandate: true, false replaces the token; false, false revokes;
      // false, true ends the mandate.
      m.overlay = newAgentConfirm(r, true, false);
      return {};
    case keyHide:
      m.overlay = newAgentConfirm(r, false, false);
      return {};
    case keyStatus:
      // A paused mandate can be ended too, so only an agent with neither is turned away.
      if (!r.Mandate && !r.MandatePaused) {
        notice(m, r.Handle + " has no marketplace mandate.");
        return {};
      }
      m.overlay = newAgentConfirm(r, false, true);
      return {};
    default:
      // Only keyAct gets here; the first switch has returned for the rest.
      return askMandate(m, r);
  }
}

void agentsScreen::sync(Model& m, int w, int h) {
  const int hl = static_cast<int>(head(drawCtx(m), w).size());
  const int avail = std::max(h - hl - 1, 1);
  gap = threadGap(m);
  // An agent takes two lines, with gap lines between agents but none after the last, hence the
  // added gap. With avail 19 and gap 1, (19 + 1) / 3 gives 6 agents in 17 lines; a seventh would
  // need 20.
  fit = std::max((avail + gap) / (2 + gap), 1);
  const int n = static_cast<int>(rows.size());
  // Clamped before windowFrom, which works out the first visible row from the cursor.
  cursor = std::clamp(cursor, 0, std::max(n - 1, 0));
  off = windowFrom(off, cursor, fit, n);
}

}  // namespace nuvrel::tui
