#include "tui/areas/areas.hpp"

#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

lines nuvrelList::view(Model&, int, int) { return {title}; }

term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet) {
  return apiCmd<nuvrelsMsg>(
      m.d, [district](client::API& a, const Context& c) { return a.District(c, district); },
      {.district = district, .quiet = quiet});
}

void noteNuvrels(Model&, const client::District&) {}

void setNuvrelSubscribed(Model&, const std::string&, const std::string&, bool) {}

void setSubnuvrelSubscribed(Model&, const std::string&, bool) {}

std::pair<term::Cmd, bool> subnuvrelUpdate(Model&, const term::Msg&) { return {{}, false}; }

std::pair<term::Cmd, bool> subFindUpdate(Model&, const term::Msg&) { return {{}, false}; }

term::Cmd onPendingSub(Model& m, const subDetailMsg&) {
  m.pendingSub.clear();
  return {};
}

}  // namespace nuvrel::tui
