#include "tui/setup/select_modifier.hpp"

#include "tui/core/model.hpp"
#include "tui/core/textfit.hpp"

namespace nuvrel::tui {

std::string selectModifier(Model& m) {
  if (m.d.TermProgram == "iTerm.app") return "Option";
  if (m.d.TermProgram == "Apple_Terminal") return "Fn";
  return "Shift (Option in iTerm2, Fn in Terminal.app)";
}

std::string versionLine(Model& m, int width) {
  if (m.boardVersion.empty()) return {};
  return fitLine("Board server " + m.boardVersion, width);
}

}  // namespace nuvrel::tui
