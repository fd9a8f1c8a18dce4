// The splash and the screensaver as the frame draws them: the board's name in the middle of the
// screen, with "press any key" under it on the splash.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;

// Exactly h rows.
std::vector<std::string> splashLines(Model& m, int w, int h);
std::vector<std::string> saverLines(Model& m, int w, int h);

}  // namespace nuvrel::tui
