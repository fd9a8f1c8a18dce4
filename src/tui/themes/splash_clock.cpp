// The splash's clock: a frame every twelfth of a second until the splash ends, none with reduced
// motion.
#include "tui/core/model.hpp"
#include "tui/themes/splash.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"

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

}  // namespace nuvrel::tui
