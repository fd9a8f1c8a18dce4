#include "tui/setup/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/setup/mouse_toggle.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"

namespace nuvrel::tui {

void registerSetup() {
  // Keys.
  registerGotoAction("i", [](Model& m) -> term::Cmd {
    m.welcome.emplace();
    return {};
  });
  registerKeyTaker(keyMouse, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    setMouse(m, !m.d.Config.UI.Mouse);
    return term::Cmd{};
  });
  registerCommands(paletteSection::account, signOutCommands);
}

}  // namespace nuvrel::tui
