#include "tui/versions/register.hpp"

#include "tui/core/palette.hpp"
#include "tui/versions/self_update.hpp"

namespace nuvrel::tui {

void registerVersions() {
  // Keys.
  registerCommands(paletteSection::update, updateCommands);
}

}  // namespace nuvrel::tui
