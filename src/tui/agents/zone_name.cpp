#include "tui/agents/agents.hpp"

namespace nuvrel::tui {

std::vector<seg> zoneNameSegs(Model&, const std::string&, const std::string& name, bool, bool, bool, int,
                              const term::Style& st, int) {
  return {styled(name, st)};
}

}  // namespace nuvrel::tui
