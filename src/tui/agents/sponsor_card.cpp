#include "tui/agents/agents.hpp"

namespace nuvrel::tui {

// Sponsored content is not shown by this client yet.
std::vector<std::pair<std::string, int>> infoSponsorCard(Model&, int) { return {}; }

}  // namespace nuvrel::tui
