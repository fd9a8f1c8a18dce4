/*
 * Answers key presses ahead of their usual handling while an idle warning or welcome card is up:
 * an engaged result, even an empty command, uses the message up; nullopt passes it on.
 */
#include "tui/setup/guards.hpp"

#include "term/key.hpp"
#include "tui/core/model.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/setup/welcome.hpp"

namespace nuvrel::tui {

std::optional<term::Cmd> tempGuard(Model& m, const term::Msg& msg) {
  if (msg.is<term::KeyPressMsg>() && tempKeyPressed(m)) return term::Cmd{};
  return std::nullopt;
}

std::optional<term::Cmd> welcomeGuard(Model& m, const term::Msg& msg) {
  if (!m.welcome) return std::nullopt;
  if (const auto* k = msg.as<term::KeyPressMsg>()) return welcomeKeyPress(m, *k);
  return term::Cmd{};  // a paste is dropped
}

}  // namespace nuvrel::tui
