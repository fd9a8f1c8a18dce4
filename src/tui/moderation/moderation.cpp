/*
 * Small reads and resets of the moderation state in m.mod, which may be null: questions then
 * answer as for a member with no role and no rules, and resets of that state do nothing.
 */
#include "tui/moderation/state.hpp"

#include "client/errors.hpp"
#include "client/records_board.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

bool isSysop(const Model& m) { return m.mod && m.mod->role == "sysop"; }

term::Cmd cmdMe(Model& m) {
  return apiValueCmd<meMsg, &meMsg::me>(m.d, [](client::API& a, const Context& c) { return a.Me(c); });
}

void forgetSuspension(Model& m) {
  if (m.mod) m.mod->susp = suspState{};
}

void writeSucceeded(Model& m) {
  m.offline = false;
  forgetSuspension(m);
}

void dropRole(Model& m) {
  if (m.mod) m.mod->role.clear();
}

const std::vector<ruleItem>& loadedRules(const Model& m) {
  // The result is a reference, so the empty list has to outlive the call; a local one would
  // dangle.
  static const std::vector<ruleItem> none;
  return m.mod ? m.mod->rules : none;
}

const std::vector<ruleItem>& ruleOffer(const Model& m) {
  static const std::vector<ruleItem> none;
  return m.mod ? m.mod->offer : none;
}

bool rulesAreDraft(const Model& m) { return m.mod && m.mod->rulesDraft; }

std::string districtTitle(const Model& m, const std::string& slug) {
  // The row is borrowed from the model, and its title is copied into the returned string.
  if (const districtRow* d = districtOf(m, slug)) return d->Title;
  return cleanTag(slug);
}

}  // namespace nuvrel::tui
