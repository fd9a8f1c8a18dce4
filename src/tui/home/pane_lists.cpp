// What changes on the board do to the three lists of the home panes.
#include <vector>

#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

void homePanes::setBoost(int64_t id, bool boosted) {
  // Each entry of lists() must offer threadRows, and liveReloader for liveLists below: the ability
  // is used with no null test.
  for (const auto& l : lists()) ability<threadRows>(asScreen(l.get()))->setBoost(id, boosted);
}

void homePanes::clearUnread(int64_t id, int64_t last) {
  for (const auto& l : lists()) ability<threadRows>(asScreen(l.get()))->clearUnread(id, last);
}

// The lists get both flags and answer for themselves; fol is asked here only when onTop, and
// otherwise just marked stale with no request.
term::Cmd homePanes::liveLists(Model& m, bool onTop, bool replace) {
  std::vector<term::Cmd> asks;
  for (const auto& l : lists()) asks.push_back(ability<liveReloader>(asScreen(l.get()))->liveLists(m, onTop, replace));
  if (fol && onTop) {
    asks.push_back(fol->refresh(m, replace));
  } else if (fol) {
    fol->stale = true;
  }
  return join(std::move(asks));
}

}  // namespace nuvrel::tui
