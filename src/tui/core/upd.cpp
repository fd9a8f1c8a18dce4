/*
 * Marks the client as too old in the model's update state, created on first need, from the board's
 * info or from a refused call's error.
 */
#include "tui/core/upd.hpp"

#include "client/errors.hpp"
#include "client/records.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

void checkClientVersion(Model& m, const client::BoardInfo& b, bool) {
  if (!m.upd) m.upd.emplace();
  if (b.ClientTooOld(m.d.ClientVersion) || b.NewerTaxonomy()) {
    m.upd->tooOld = true;
    m.upd->running = m.d.ClientVersion;
  }
}

// False means another kind of error, with the model left untouched.
bool tooOldFromErr(Model& m, const Error& err) {
  if (!client::IsClientTooOld(err)) return false;
  if (!m.upd) m.upd.emplace();
  m.upd->tooOld = true;
  m.upd->running = m.d.ClientVersion;
  if (const auto* api = client::AsAPIError(err)) m.upd->needed = api->Minimum;
  return true;
}

std::pair<term::Cmd, bool> onUpdateMsg(Model&, const term::Msg&) { return {{}, false}; }

}  // namespace nuvrel::tui
