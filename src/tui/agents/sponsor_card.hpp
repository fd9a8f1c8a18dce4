// The sponsor card at the foot of the info rail.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nuvrel::tui {

class Model;

// The card's lines for a rail width, each with its action code (-7 the head, -8 the link, -1 the
// rest); none while there is nothing to show.
std::vector<std::pair<std::string, int>> infoSponsorCard(Model& m, int width);

}  // namespace nuvrel::tui
