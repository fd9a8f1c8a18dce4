#include "tui/areas/register.hpp"

#include "tui/areas/area_cmds.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/palette_subs.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"

namespace nuvrel::tui {

void registerAreas() {
  // Keys.
  registerContext(typeid(nuvrelList), ctxNuvrels);
  registerKeyGate(keyAct, ctxNuvrels);
  registerCommands(paletteSection::areas, districtCommands);
  registerCommands(paletteSection::areas, nuvrelCommands);
  registerTypedCommands(typedSubnuvrel, foundSubnuvrelCmds);
}

}  // namespace nuvrel::tui
