/*
 * Sends key presses to tooOldKey while a refusal is recorded; even a null command from it differs
 * from nullopt.
 */
#include "tui/versions/guards.hpp"

#include "term/key.hpp"
#include "tui/core/model.hpp"
#include "tui/versions/self_update.hpp"

namespace nuvrel::tui {

std::optional<term::Cmd> tooOldGuard(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k || !m.upd || !m.upd->tooOld) return std::nullopt;
  return tooOldKey(m, *k);
}

}  // namespace nuvrel::tui
