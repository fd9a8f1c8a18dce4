#include "tui/moderation/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/moderation/commands.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

void registerModeration() {
  // Messages.
  handle<rulesMsg, onRules>();
  handle<noticesMsg, onNotices>();
  // Keyed refreshes.
  registerRefreshKey("notices", [](Model& m, std::string_view) {
    return refresh(m, "notices", false, [&m](bool) { return cmdNotices(m); });
  });
  // Keys.
  registerGotoOffer("s", isSysop);
  registerGotoGate("s", [](Model& m) -> std::optional<term::Cmd> {
    if (isSysop(m)) return std::nullopt;
    notice(m, "Not available.");
    return cmdMe(m);
  });
  registerKeyGate(keyAct, ctxSysop);
  registerKeyGate(keyTab, ctxSysop);
  registerCommands(paletteSection::moderation, phase5Commands);
  // Status.
  registerFailLine(modErrLine);
}

}  // namespace nuvrel::tui
