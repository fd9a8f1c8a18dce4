// Zone colours: every area's name drawn in its zone's colour, paler with depth.
#pragma once

#include <string>
#include <utility>

#include "term/style.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

class Model;

// depth: 0 zone (bold, even when quiet), 1 district, 2 anything deeper; quiet deeper names keep base.
term::Style railName(RGB c, int depth, bool quiet, const Theme& th, const term::Style& base);
// The colour of the zone by its position in the zone list; found false when it is not listed.
std::pair<RGB, bool> zoneHue(const Model& m, const std::string& zone);
term::Style railNameIn(const Model& m, const std::string& zone, int depth, bool quiet, const term::Style& base);

}  // namespace nuvrel::tui
