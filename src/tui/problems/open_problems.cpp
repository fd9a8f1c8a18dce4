#include "tui/problems/state.hpp"

#include <algorithm>

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

bool hasOpAPI(Model& m) { return dynamic_cast<client::opAPI*>(m.d.API.get()) != nullptr; }

bool isProblemsArea(Model& m, const std::string& zone, const std::string& district) {
  if (!m.op || !hasOpAPI(m) || m.op->zone != zone) return false;
  return std::ranges::find(m.op->areas, district) != m.op->areas.end();
}

term::Cmd openProblems(Model& m, const std::string&) {
  if (!m.op || !hasOpAPI(m)) {
    notice(m, "This board does not have open problems turned on.");
    return {};
  }
  notice(m, "Not available yet.");  // the open-problems overlay comes with its own screens
  return {};
}

}  // namespace nuvrel::tui
