#include "tui/versions/register.hpp"

#include "tui/core/board_state.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/switch.hpp"
#include "tui/versions/self_update.hpp"

namespace nuvrel::tui {

void registerVersions() {
  // Messages.
  registerClaimer(&onUpdateMsg, claimStage::first);
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool freshOnline) -> term::Cmd {
    checkClientVersion(m, b, freshOnline);
    return {};
  });
  // Keys.
  registerCommands(paletteSection::update, updateCommands);
}

}  // namespace nuvrel::tui
