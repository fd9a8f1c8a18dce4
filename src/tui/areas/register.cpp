/*
 * Connects the areas' messages, screen key contexts and palette commands to the rest of the
 * interface, all through registerAreas. Some messages get a handler of their own; the others are
 * offered to claimers, which return a command and whether they took the message. Of the two
 * claimers defined here, one takes only the detail a go-to is waiting for, and the other notes
 * nuvrels and always passes the message on.
 */
#include "tui/areas/register.hpp"

#include "tui/areas/area_cmds.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/manage.hpp"
#include "tui/areas/palette_subs.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/areas/subnuvrel_form.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

namespace {

// A go-to of a subnuvrel waits for its detail.
std::pair<term::Cmd, bool> pendingSubUpdate(Model& m, const term::Msg& msg) {
  const auto* sd = msg.as<subDetailMsg>();
  // While a go-to waits for "cats", a detail for "dogs" is left to others. An empty pendingSub
  // means that nothing is waiting.
  if (!sd || m.pendingSub.empty() || sd->slug != m.pendingSub) return {{}, false};
  return {onPendingSub(m, *sd), true};
}

// A district's vocabulary carries its nuvrels; the list it was asked for still gets it.
std::pair<term::Cmd, bool> vocabUpdate(Model& m, const term::Msg& msg) {
  if (const auto* v = msg.as<vocabMsg>(); v && !v->err) noteNuvrels(m, v->d);
  return {{}, false};
}

}  // namespace

void registerAreas() {
  // Messages.
  handle<nuvrelsMsg, onNuvrels>();
  handle<subnuvrelDoneMsg, onSubnuvrelDone>();
  handle<nuvrelDoneMsg, onNuvrelDone>();
  // Folds a detail answer into the state and passes it on, which leaves the same message for
  // pendingSubUpdate to claim.
  registerClaimer(&subnuvrelUpdate);
  registerClaimer(&subFindUpdate);
  registerClaimer(&pendingSubUpdate);
  registerClaimer(&vocabUpdate);
  // Keys.
  registerContext(typeid(nuvrelList), ctxNuvrels);
  registerContext(typeid(nuvrelAdmin), ctxManageNuvrels);
  registerContext(typeid(subnuvrelList), ctxSubnuvrels);
  registerKeyGate(keyAct, ctxNuvrels);
  registerCommands(paletteSection::areas, districtCommands);
  registerCommands(paletteSection::areas, nuvrelCommands);
  registerCommands(paletteSection::areas, placeCommands);
  registerCommands(paletteSection::areas, subnuvrelCommands);
  registerTypedCommands(typedSubnuvrel, foundSubnuvrelCmds);
  registerInputSearch(paletteFind);
}

}  // namespace nuvrel::tui
