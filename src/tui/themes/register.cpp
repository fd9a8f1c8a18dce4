#include "tui/themes/register.hpp"

#include "term/messages.hpp"
#include "tui/core/switch.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

void onIdleTick(Model& m, const idleMsg&) { onIdle(m); }
term::Cmd onFocus(Model& m, const term::FocusMsg&) { return themeOnFocus(m); }

}  // namespace

void registerThemes() {
  // Messages.
  handle<splashTickMsg, onSplash>();
  handle<animTickMsg, onAnimTick>();
  handle<idleMsg, onIdleTick>();
  handle<term::FocusMsg, onFocus>();
  registerClaimer(&onThemeMsg, claimStage::first);
}

}  // namespace nuvrel::tui
