/*
 * Words the help text and notices for the terminal in use, and switches the mouse setting by
 * writing it into the model's own configuration.
 */
#include "tui/setup/select_modifier.hpp"

#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/textfit.hpp"
#include "tui/core/mouse.hpp"

namespace nuvrel::tui {

std::string selectModifier(Model& m) {
  if (m.d.TermProgram == "iTerm.app") return "Option";
  if (m.d.TermProgram == "Apple_Terminal") return "Fn";
  // A terminal not recognised above gets the general key together with both exceptions.
  return "Shift (Option in iTerm2, Fn in Terminal.app)";
}

std::string versionLine(Model& m, int width) {
  if (m.boardVersion.empty()) return {};
  return fitLine("Board server " + m.boardVersion, width);
}

void setMouse(Model& m, bool on) {
  bool& mouse = m.d.Config.UI.Mouse;
  if (mouse == on) {
    notice(m, on ? "The mouse is already on." : "The mouse is already off: select text freely.");
    return;
  }
  mouse = on;
  // Runs in both directions, so no hover from before the switch is carried over.
  clearHover(m);
  notice(m, on ? "Mouse on for this session. Hold " + selectModifier(m) + " to select text."
               : "Mouse off for this session: select text freely. M or the palette's mouse on turns it back on.");
}

}  // namespace nuvrel::tui
