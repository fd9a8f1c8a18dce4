/*
 * Picks how a zone's name is drawn in a list row, either as one plain styled segment or as the
 * segments sponsorNameSegs makes.
 */
#include "tui/agents/agents.hpp"
#include "tui/agents/state.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

std::vector<seg> zoneNameSegs(const drawCtx& dc, const std::string&, const std::string& name, bool, bool sponsored,
                              bool selected, int width, const term::Style& st, int used) {
  // The name must fit beside the columns already used: at width 20 with 6 used, 14 columns fit and
  // 15 fall back to the plain segment.
  if (!sponsored || selected || width < widthOf(name) + used) return {styled(name, st)};
  return sponsorNameSegs(dc, name, st);
}

}  // namespace nuvrel::tui
