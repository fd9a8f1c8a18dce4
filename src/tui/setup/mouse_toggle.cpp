/*
 * Switches the mouse setting in the session's live config, then clears the hover state and posts a
 * notice; asking for the state already in force changes nothing and only says so.
 */
#include "tui/setup/mouse_toggle.hpp"

#include "tui/core/clipboard.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

void setMouse(Model& m, bool on) {
  bool& mouse = m.d.Config.UI.Mouse;
  if (mouse == on) {
    notice(m, on ? "The mouse is already on." : "The mouse is already off: select text freely.");
    return;
  }
  mouse = on;
  clearHover(m);
  notice(m, on ? "Mouse on for this session. Hold " + selectModifier(m) + " to select text."
               : "Mouse off for this session: select text freely. M or the palette's mouse on turns it back on.");
}

}  // namespace nuvrel::tui
