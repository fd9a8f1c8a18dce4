/*
 * Connects the themes code to the base by handing its functions to the message handlers, the
 * palette, the frame and the mouse guards. Nothing is drawn or started here; the registered
 * functions work later on the Model they are given.
 */
#include "tui/themes/register.hpp"

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/animscreen.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/idle.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

// A handler receives the message too, which onIdle has no use for.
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
  registerCommands(paletteSection::account, themeCommands);
  registerCommands(paletteSection::account, animCommands);
  // Frame and mouse: a click ends the splash, then the screensaver; either takes every event.
  featureFrame().saver = saverLines;
  featureFrame().splash = splashLines;
  featureFrame().chromeRows = chromeRows;
  featureFrame().band = bandFrame;
  featureFrame().masthead = mastheadView;
  registerMouseGuard([](Model& m, bool leftClick) {
    // False leaves the event for others while no splash is up.
    if (!m.splash) return false;
    if (leftClick) endSplash(m);
    return true;
  });
  registerMouseGuard([](Model& m, bool leftClick) {
    if (!m.saver) return false;
    // Clearing the saver also lets idleWatch arm its timer again, which it refuses while one is
    // running.
    if (leftClick) m.saver.reset();
    return true;
  });
}

}  // namespace nuvrel::tui
