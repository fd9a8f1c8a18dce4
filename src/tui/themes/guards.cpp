/*
 * Ends the splash or the screensaver when it is up and answers with an empty command, or with
 * nullopt when there is nothing to end.
 */
#include "tui/themes/guards.hpp"

#include "tui/core/model.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

std::optional<term::Cmd> splashGuard(Model& m, const term::Msg&) {
  if (!m.splash) return std::nullopt;
  endSplash(m);
  return term::Cmd{};
}

std::optional<term::Cmd> saverGuard(Model& m, const term::Msg&) {
  if (!m.saver) return std::nullopt;
  m.saver.reset();
  return term::Cmd{};
}

}  // namespace nuvrel::tui
