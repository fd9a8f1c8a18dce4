// What the member's input does to the theme state: it ends the splash and marks the time the
// screensaver counts from.
#include "tui/themes/themes.hpp"

#include "tui/core/model.hpp"
#include "tui/setup/setup.hpp"
#include "tui/themes/state.hpp"

namespace nuvrel::tui {

void endSplash(Model& m) {
  m.splash.reset();
  if (m.welcomeWait) {
    m.welcomeWait = false;
    maybeWelcome(m);
  }
}

void touch(Model& m) { m.lastInput = now(m.d); }

}  // namespace nuvrel::tui
