/*
 * Supplies the fallback answers of screens and overlays, their identities, and the arithmetic
 * between list rows and items. A list describes its layout in a listItems, which cursorItems fills
 * from its scroll state, and itemAt turns a row back into an index with those same numbers.
 */
#include "tui/core/screen.hpp"

#include <algorithm>
#include <atomic>

#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

lines screen::detail(const drawCtx&, int, int) const { return {}; }
std::vector<std::string> screen::hints(const drawCtx&) const { return {}; }
term::Cmd screen::init(Model&) { return {}; }
// A screen without keys of its own is left by the back key, has nothing to move over, and says so
// of everything else.
term::Cmd screen::key(Model& m, keyID id, const term::Key&) {
  switch (id) {
    case keyBack: return pop(m);
    case keyDown:
    case keyUp:
    case keyFirst:
    case keyLast:
    case keyPageDown:
    case keyPageUp: return {};
    default: notice(m, "Not available yet."); return {};
  }
}
std::string screen::location(const Model&) const { return {}; }
void screen::sync(Model&, int, int) {}
term::Cmd screen::typed(Model&, const term::Msg&) { return {}; }
term::Cmd screen::update(Model&, const term::Msg&) { return {}; }
term::Cmd screen::uncovered(Model&) { return {}; }

namespace {
// Incremented before use, so the first number given out is 1. Atomic, so two constructors running
// at once still get different numbers.
std::atomic<formID> lastForm{0};
std::atomic<serialNo> lastSerial{0};
}  // namespace

overlay::overlay() : id_(++lastForm) {}
screen::screen() : serial_(++lastSerial) {}
readerPane::readerPane() : serial_(++lastSerial) {}

std::vector<std::string> overlay::hints() const { return {}; }

int overlay::drawnWidth(int width) const { return width; }

std::optional<int> listItems::itemAt(int row) const {
  int step = rowH + gap;
  // Tested before the division: a zero step would divide by zero, and a row just above top would
  // truncate to item 0.
  if (step <= 0 || rowH <= 0 || row < top) return std::nullopt;
  int k = (row - top) / step;
  // With top 2, rowH 2 and gap 1, row 6 gives k 1 and remainder 1, a hit; row 7 leaves remainder
  // 2, the gap, and hits nothing.
  if ((row - top) % step >= rowH || k >= drawn) return std::nullopt;
  int index = first + k;
  if (index < 0 || index >= count) return std::nullopt;
  return index;
}

listItems cursorItems(int count, int first, int fit, int rowH, int gap, int cur) {
  listItems it;
  it.rowH = rowH;
  it.gap = gap;
  it.first = first;
  it.count = count;
  // Count 10, first 8 and fit 5 draw 2; a first past the end draws 0. fit must not be negative, as
  // clamp needs ordered bounds.
  it.drawn = std::clamp(count - first, 0, fit);
  it.cur = cur;
  return it;
}

}  // namespace nuvrel::tui
