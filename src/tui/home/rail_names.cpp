/*
 * Keeps the loaded place levels of districts and answers how names and activity are shown. A load
 * marks its level as loading, asks the API and comes back as a message with the same district and
 * place, whose handler replaces the level's figures. The style and quiet rules stand apart from
 * this and read the model's lists, settings and clock.
 */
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

// The line feed keeps pairs apart: "a" with "bc" and "ab" with "c" give different keys.
std::string placeKey(const std::string& district, const std::string& place) { return district + "\n" + place; }

placeLoad& placeLevel(Model& m, const std::string& district, const std::string& place) {
  return areasOf(m).placeLists[placeKey(district, place)];
}

const placeLoad* placeLoaded(Model& m, const std::string& district, const std::string& place) {
  const auto& lists = areasOf(m).placeLists;
  auto it = lists.find(placeKey(district, place));
  // A level that is loading again still counts as loaded, so its old figures stay in use until the
  // answer.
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
  // After an error the old figures and the loaded flag stay as they were; only the loading mark is
  // gone.
  if (msg.err) {
    fail(m, "load the places", msg.err);
    return {};
  }
  l.total = std::max<int64_t>(msg.list.ThreadCount, 0);
  l.last = msg.list.LastActivity ? unixMs(*msg.list.LastActivity) : 0;
  // Emptied first, so a nuvrel absent from the new answer does not keep its old count.
  l.nuvrels.clear();
  for (const auto& n : msg.list.Nuvrels) {
    l.nuvrels[n.Nuvrel] = {.threads = std::max<int64_t>(n.ThreadCount, 0), .last = unixMs(n.LastActivity)};
  }
  l.loaded = true;
  return {};
}

term::Style railNameOf(Model& m, const std::string& district, int depth, bool dimmed, const term::Style& base) {
  const Theme& th = modelTheme(m);
  if (!th.Colored() || (dimmed && depth >= 1)) return base;
  auto d = std::ranges::find(m.districts, district, &districtRow::Slug);
  if (d == m.districts.end()) return base;
  auto z = std::ranges::find(m.zones, d->Zone, &zoneRow::Slug);
  if (z == m.zones.end()) return base;
  RGB c = th.Zone(z - m.zones.begin());
  term::Style out = base;
  if (depth <= 0) return out.Foreground(th.Fg(c)).Bold();
  return out.Foreground(th.Fg(art::Mix(c, art::White, depth == 1 ? 0.45 : 0.65)));
}

bool quiet(Model& m, int64_t last) {
  if (last <= 0) return true;
  auto after = std::chrono::duration_cast<std::chrono::milliseconds>(m.d.Config.UI.QuietAfter.value).count();
  auto at = std::chrono::duration_cast<std::chrono::milliseconds>(now(m.d).time_since_epoch()).count();
  // The gap must exceed the limit: with 1000 ms, a gap of 1000 is not yet quiet and 1001 is.
  return at - last > after;
}

}  // namespace nuvrel::tui
