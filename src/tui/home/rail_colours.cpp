/*
 * Turns a zone's position in the model's zone list into a tinted text style for names. A district
 * leads to its zone, the zone to its colour, and the depth then picks how much white is mixed in.
 * A failed lookup, or a theme without colours, gives back the caller's base style.
 */
#include "tui/home/rail_colours.hpp"

#include <algorithm>
#include <cmath>

#include "art/color.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

term::Style railTint(RGB c, bool bold, double f, const Theme& th, const term::Style& base) {
  if (!th.Colored()) return base;
  // std::clamp lets NaN through, so it is made 0 before the mix.
  if (std::isnan(f)) f = 0;
  RGB mixed = art::Mix(c, RGB{255, 255, 255}, std::clamp(f, 0.0, 1.0));
  // The tinted style starts empty, so nothing of base, such as an underline, carries over.
  term::Style out;
  out.Foreground(th.Fg(mixed));
  if (bold) out.Bold();
  return out;
}

term::Style railName(RGB c, int depth, bool quiet, const Theme& th, const term::Style& base) {
  if (depth <= 0) return railTint(c, true, 0, th, base);
  if (quiet) return base;
  return railTint(c, false, depth == 1 ? 0.45 : 0.65, th, base);
}

std::pair<RGB, bool> zoneHue(const Model& m, const std::string& zone) {
  auto it = std::ranges::find(m.zones, zone, &zoneRow::Slug);
  if (it == m.zones.end()) return {RGB{}, false};
  return {modelTheme(m).Zone(it - m.zones.begin()), true};
}

term::Style railNameIn(const Model& m, const std::string& zone, int depth, bool quiet, const term::Style& base) {
  auto [c, found] = zoneHue(m, zone);
  return found ? railName(c, depth, quiet, modelTheme(m), base) : base;
}

term::Style railNameOf(const Model& m, const std::string& district, int depth, bool quiet, const term::Style& base) {
  const districtRow* d = districtOf(m, district);
  return d != nullptr ? railNameIn(m, d->Zone, depth, quiet, base) : base;
}

}  // namespace nuvrel::tui
