#include "tui/home/rail_names.hpp"

#include <algorithm>
#include <chrono>

#include "art/color.hpp"
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

std::string placeKey(const std::string& district, const std::string& place) { return district + "\n" + place; }

placeLoad& placeLevel(Model& m, const std::string& district, const std::string& place) {
  return areasOf(m).placeLists[placeKey(district, place)];
}

const placeLoad* placeLoaded(Model& m, const std::string& district, const std::string& place) {
  const auto& lists = areasOf(m).placeLists;
  auto it = lists.find(placeKey(district, place));
  return it != lists.end() && it->second.loaded ? &it->second : nullptr;
}

term::Cmd cmdPlaces(Model& m, const std::string& district, const std::string& place) {
  if (!m.d.API) return {};
  placeLevel(m, district, place).loading = true;
  return apiValueCmd<placesMsg, &placesMsg::list>(
      m.d, [district, place](client::API& a, const Context& c) { return a.Places(c, district, place); },
      {.district = district, .place = place});
}

term::Cmd onPlaces(Model& m, const placesMsg& msg) {
  placeLoad& l = placeLevel(m, msg.district, msg.place);
  l.loading = false;
  if (msg.err) {
    fail(m, "load the places", msg.err);
    return {};
  }
  l.total = std::max<int64_t>(msg.list.ThreadCount, 0);
  l.last = msg.list.LastActivity ? unixMs(*msg.list.LastActivity) : 0;
  l.nuvrels.clear();
  for (const auto& n : msg.list.Nuvrels) {
    l.nuvrels[n.Nuvrel] = {.threads = std::max<int64_t>(n.ThreadCount, 0), .last = unixMs(n.LastActivity)};
  }
  l.loaded = true;
  return {};
}

}  // namespace nuvrel::tui
