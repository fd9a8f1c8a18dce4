#include "tui/moderation/moderation.hpp"

#include "tui/core/apicmd.hpp"
#include "client/records.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd cmdRules(Model& m) {
  return apiCmd<rulesMsg>(m.d, [](client::API& a, const Context& c) { return a.Rules(c); }, {.fresh = true});
}
term::Cmd cmdMe(Model& m) {
  return apiCmd<meMsg>(m.d, [](client::API& a, const Context& c) { return a.Me(c); });
}
term::Cmd cmdNotices(Model& m) {
  return apiCmd<noticesMsg>(m.d, [](client::API& a, const Context& c) { return a.Notices(c); }, {.fresh = true});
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

std::string districtTitle(Model& m, const std::string& slug) {
  if (const districtRow* d = districtOf(m, slug)) return d->Title;
  return cleanTag(slug);
}

}  // namespace nuvrel::tui
