#include "tui/setup/register.hpp"

#include "tui/core/switch.hpp"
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
}

}  // namespace nuvrel::tui
