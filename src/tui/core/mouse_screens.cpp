// The mouse adapters of the core's own overlays: the palette and the tag picker take clicks and
// hover on their entries; the wheel steps are declared with the overlays.
#include <algorithm>

#include "term/key.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/palette.hpp"
#include "tui/reading/tag_picker.hpp"
#include "tui/draw/mouse.hpp"

namespace nuvrel::tui {

namespace {

// The palette's match on body row y: rows 1 to fit, below the input line.
std::optional<int> paletteMatch(palette& p, Model& m, int y) {
  if (y < 1 || y > p.fit) return std::nullopt;
  int i = p.offset + y - 1;
  if (i >= static_cast<int>(p.matches(m).size())) return std::nullopt;
  return i;
}

// The picker's entry on body row y: rows from 2, within the window its view shows.
std::optional<int> pickerEntry(const tagPicker& p, int y, int height) {
  if (y < 2) return std::nullopt;
  int i = p.offset + y - 2;
  if (i >= static_cast<int>(p.entries().size()) || i >= p.offset + std::max(height - 2, 1)) return std::nullopt;
  return i;
}

term::Cmd pressEnter(overlay& o, Model& m) { return o.update(m, term::KeyPressMsg{keyFor("enter")}); }

}  // namespace

term::Cmd palette::click(Model& m, int, int y, int, int) {
  auto i = paletteMatch(*this, m, y);
  if (!i) return {};
  cursor = *i;
  return pressEnter(*this, m);
}

std::optional<tui::hoverArea> palette::hoverArea(Model& m, int, int y, int, int) {
  if (!paletteMatch(*this, m, y)) return std::nullopt;
  return rowArea(y);
}

term::Cmd tagPicker::click(Model& m, int, int y, int, int height) {
  auto i = pickerEntry(*this, y, height);
  if (!i) return {};
  cursor = *i;
  opened = true;  // so its first key does not move the cursor to the current tag
  return pressEnter(*this, m);
}

std::optional<tui::hoverArea> tagPicker::hoverArea(Model&, int, int y, int, int height) {
  if (!pickerEntry(*this, y, height)) return std::nullopt;
  return rowArea(y);
}

}  // namespace nuvrel::tui
