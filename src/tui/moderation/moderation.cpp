#include "tui/moderation/state.hpp"

#include "tui/core/apicmd.hpp"
#include "client/records.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

bool isSysop(Model& m) { return m.mod && m.mod->role == "sysop"; }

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
  static const std::vector<ruleItem> none;
  return m.mod ? m.mod->rules : none;
}

const std::vector<ruleItem>& ruleOffer(const Model& m) {
  static const std::vector<ruleItem> none;
  return m.mod ? m.mod->offer : none;
}

bool rulesAreDraft(const Model& m) { return m.mod && m.mod->rulesDraft; }

std::vector<std::string> debateOpts(Model&, const readerState&) { return {}; }

std::string debateRefusal(Model& m, const readerState& r) {
  if (readerConv(r)) return "Open a thread first.";
  if (!readerLoaded(r)) return "The thread is still loading.";
  if (!debateOpts(m, r).empty()) return {};
  const std::string& nuvrel = readerHead(r).NuvrelKey;
  if (nuvrel.empty() || nuvrel == "none") return "A district's general area has no debate place.";
  return "This place has no debate place turned on.";
}

term::Cmd openDebate(Model& m, readerState& r) {
  // The chooser comes with the debate places; until then every answer is a refusal.
  if (std::string why = debateRefusal(m, r); !why.empty()) notice(m, std::move(why));
  return {};
}

std::string districtTitle(Model& m, const std::string& slug) {
  if (const districtRow* d = districtOf(m, slug)) return d->Title;
  return cleanTag(slug);
}

}  // namespace nuvrel::tui
