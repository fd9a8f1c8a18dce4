#include "tui/themes/themes.hpp"

#include "tui/core/model.hpp"
#include "tui/setup/setup.hpp"
#include "tui/themes/state.hpp"

namespace nuvrel::tui {

std::vector<term::Cmd> splashCmds(Model&) { return {}; }

term::Cmd onSplash(Model&, const splashTickMsg&) { return {}; }

term::Cmd idleWatch(Model&) { return {}; }

void onIdle(Model&) {}

void onAnimTick(Model& m, const animTickMsg&) {
  m.animRunning = false;
  if (!animActive(m)) return;
  ++m.animFrame;
  if (m.saver) ++m.saver->frame;
}

void endSplash(Model& m) {
  m.splash.reset();
  if (m.welcomeWait) {
    m.welcomeWait = false;
    maybeWelcome(m);
  }
}

void touch(Model& m) { m.lastInput = now(m.d); }

}  // namespace nuvrel::tui
