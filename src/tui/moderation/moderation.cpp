#include "tui/moderation/moderation.hpp"

#include "tui/core/apicmd.hpp"
#include "client/records.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

bool isSysop(Model& m) { return m.mod && m.mod->role == "sysop"; }

term::Cmd cmdMe(Model& m) {
  return apiCmd<meMsg>(m.d, [](client::API& a, const Context& c) { return a.Me(c); });
}

std::string modErrLine(Model&, const Error&) { return {}; }

std::string appealErrLine(Model& m, const Error& err) {
  if (const auto* e = errors::as<client::APIError>(err)) {
    if (e->Code == "not_appealable") return "This cannot be appealed.";
    if (e->Code == "action_not_found") return "That action is no longer there.";
    if (e->Code == "already_appealed") return "You have already appealed this.";
  }
  return writeFailText(m, err);
}

void forgetSuspension(Model& m) {
  if (m.mod) m.mod->susp = suspState{};
}

term::Cmd bannerWatch(Model&) { return {}; }

void setBrigade(readerState& r, const client::Thread& t) {
  brigadeView& b = r.brig ? *r.brig : r.brig.emplace();
  b = brigadeView{};
  b.slow = t.SlowMode.has_value();
}

std::vector<std::string> brigadeHead(Model&, const readerState&, int) { return {}; }

std::vector<std::string> branchLines(Model&, const readerState&, int64_t, int64_t, bool, int) { return {}; }

std::vector<std::string> debateOpts(Model&, const readerState&) { return {}; }

std::string debateRefusal(Model& m, const readerState& r) {
  if (r.conv) return "Open a thread first.";
  if (!r.loaded) return "The thread is still loading.";
  if (!debateOpts(m, r).empty()) return {};
  if (r.head.NuvrelKey.empty() || r.head.NuvrelKey == "none") return "A district's general area has no debate place.";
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
