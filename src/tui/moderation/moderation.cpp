#include "tui/moderation/moderation.hpp"

#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"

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

term::Cmd bannerWatch(Model&) { return {}; }

}  // namespace nuvrel::tui
