#include "tui/setup/register.hpp"

#include "client/records.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/switch.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/setup/temporary.hpp"

namespace nuvrel::tui {

namespace {

term::Cmd onTempIdleMsg(Model& m, const tempIdleMsg&) { return onTempIdle(m); }

}  // namespace

void registerSetup() {
  // Messages.
  handle<signOutMsg, onSignOut>();
  handle<tempIdleMsg, onTempIdleMsg>();
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool) -> term::Cmd {
    noteBoardTerms(m, b.Terms);
    return {};
  });
}

}  // namespace nuvrel::tui
