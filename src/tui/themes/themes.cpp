#include "tui/themes/themes.hpp"

#include "tui/core/model.hpp"
#include "tui/setup/setup.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/state.hpp"

namespace nuvrel::tui {

namespace {

term::Cmd splashTick(Model& m, int64_t id) {
  return tick(m, std::chrono::nanoseconds(splashTickNs), [id](auto) -> term::Msg { return splashTickMsg{id}; });
}

}  // namespace

std::vector<term::Cmd> splashCmds(Model& m) {
  if (!m.splash || m.splash->reduce) return {};
  return {splashTick(m, m.splash->id)};
}

term::Cmd onSplash(Model& m, const splashTickMsg& t) {
  if (!m.splash || m.splash->id != t.id || m.splash->reduce) return {};
  ++m.splash->frame;
  return splashTick(m, t.id);
}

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

}  // namespace nuvrel::tui
