// The info rail at the right of the wide tier: the member's handle with its badges, mail and the
// new-thread line. Each line carries its action code.
#pragma once

#include <string>
#include <vector>

#include "tui/core/view.hpp"  // infoRail and the action codes

namespace nuvrel::tui {

class Model;

struct infoRow {
  std::string line;
  int station = infoNone;
};

// Exactly h lines (a height below 1 gives none), one code each.
infoRail infoPane(Model& m, int w, int h);
// The rail is on the screen: no overlay, a rail width, the wide tier, no splash or screensaver.
bool infoVisible(Model& m);

}  // namespace nuvrel::tui
