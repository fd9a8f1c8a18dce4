#include "tui/home/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

void registerHome() {
  // Keys.
  registerContext(typeid(browse), ctxBrowse);
  registerGotoAction("b", goBrowse);
  // tab and the feed keys belong to the home panes; the classic home has neither.
  auto panes = [](Model& m) { return m.hp != nullptr; };
  registerKeyGate(keyTab, ctxHome, panes);
  registerKeyGate(keyFeed, ctxHome, panes);
}

}  // namespace nuvrel::tui
