/*
 * Starts two refreshes, one for a single district's nuvrels and one for the list of districts, and
 * joins them into one command. Without both an API and a cache layer it returns an empty command.
 */
#include <utility>
#include <vector>

#include "cache/layer.hpp"
#include "tui/areas/screens.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"

namespace nuvrel::tui {

term::Cmd nuvrelList::liveNuvrels(Model& m) {
  if (!m.d.API || !m.d.Layer) return {};
  // A local copy, so that the callback holds the text itself and not the screen.
  std::string district = this->district;
  term::Cmd zones = refresh(m, "zones:" + district, false, [&m, district](bool) { return cmdNuvrels(m, district, true); });
  term::Cmd all = refresh(m, "nuvrels", false, [&m](bool) {
    return layerCmd(
        m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshDistricts(c, ""); },
        [asked = m.subChanges](std::vector<client::District> v, bool offline, Error err) -> term::Msg {
          // The message carries subChanges as it stood when the fetch was built.
          return districtsMsg{
              .e = {.Value = std::move(v), .Offline = offline}, .err = std::move(err), .fresh = true, .asked = asked};
        });
  });
  return join({std::move(zones), std::move(all)});
}

}  // namespace nuvrel::tui
