// The mouse adapters of the core's own overlays: the palette takes clicks and hover on its entries;
// the wheel steps are declared with the overlays.
#include <algorithm>

#include "term/key.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/mouse.hpp"

namespace nuvrel::tui {

namespace {

// The palette's match on body row y: rows 1 to fit, below the input line.
std::optional<int> paletteMatch(const palette& p, const Model& m, int y) {
  const palette::shownRows s = p.shown(m, m.w, m.geo.bodyH);
  if (y < 1 || y > s.fit) return std::nullopt;
  int i = s.offset + y - 1;
  if (i >= static_cast<int>(s.found.size())) return std::nullopt;
  return i;
}

}  // namespace

term::Cmd palette::click(Model& m, int, int y, int, int) {
  auto i = paletteMatch(*this, m, y);
  if (!i) return {};
  cursor = *i;
  return update(m, term::KeyPressMsg{keyFor("enter")});
}

std::optional<tui::hoverArea> palette::hoverArea(Model& m, int, int y, int, int) {
  if (!paletteMatch(*this, m, y)) return std::nullopt;
  return rowArea(y);
}

}  // namespace nuvrel::tui
