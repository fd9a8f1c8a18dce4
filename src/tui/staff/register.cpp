#include "tui/staff/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/brigade.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/pins.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

void registerStaff() {
  // Messages.
  handle<sysopDoneMsg, onSysopDone>();
  handle<pinMsg, onPin>();
  // Screens: the console is made once by "g" "s" (its gate lets only staff through).
  registerGotoScreen("s", [](Model&) -> std::shared_ptr<screen> { return std::make_shared<sysopScreen>(); });
  registerContext(typeid(sysopScreen), ctxSysop);
  // Palette: the debate-place switch.
  registerCommands(paletteSection::moderation, brigadeCommands);
  registerCommands(paletteSection::moderation, pinCommands);
  // Keys.
  // a in the reader opens the thread's staff chooser, for sysop only.
  registerKeyGate(keyAct, ctxReader, isSysop);
  registerKeyTaker(keyPin, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    askPin(m);
    return term::Cmd{};
  });
}

}  // namespace nuvrel::tui
