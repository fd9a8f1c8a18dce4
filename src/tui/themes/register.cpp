#include "tui/themes/register.hpp"

#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

void registerThemes() {
  // Frame and mouse: a click ends the splash, then the screensaver; either takes every event.
  featureFrame().saver = saverLines;
  featureFrame().splash = splashLines;
  registerMouseGuard([](Model& m, bool leftClick) {
    if (!m.splash) return false;
    if (leftClick) endSplash(m);
    return true;
  });
  registerMouseGuard([](Model& m, bool leftClick) {
    if (!m.saver) return false;
    if (leftClick) m.saver.reset();
    return true;
  });
}

}  // namespace nuvrel::tui
