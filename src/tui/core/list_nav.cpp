/*
 * Moves a list cursor by key and, in sync, works out which items fit the pane, so that items
 * describes the same rows that window draws.
 */
#include "tui/core/list_nav.hpp"

#include <algorithm>

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

bool moveCursor(int& cursor, keyID id, int count, int fit) {
  const int hi = std::max(count - 1, 0);
  const int step = std::max(fit, 1);
  int to = cursor;
  switch (id) {
    case keyDown: to = cursor + 1; break;
    case keyUp: to = cursor - 1; break;
    case keyPageDown: to = cursor + step; break;
    case keyPageUp: to = cursor - step; break;
    case keyFirst: cursor = 0; return true;
    case keyLast: cursor = hi; return true;
    default: return false;
  }
  // An empty list has hi 0, so the cursor rests at 0.
  cursor = std::clamp(to, 0, hi);
  return true;
}

bool listNav::move(keyID id, int n) { return moveCursor(cursor, id, n, fit); }

std::optional<keyID> listNav::moveWhileTyping(std::string_view keyName, int n) {
  if (keyName != "up" && keyName != "down") return std::nullopt;
  const keyID id = keyName == "up" ? keyUp : keyDown;
  move(id, n);
  return id;
}

void listNav::sync(int n, int rowsPerItem, int gapRows, int height) {
  rowH = std::max(rowsPerItem, 1);
  gap = std::max(gapRows, 0);
  // The last item needs no gap below it, hence the extra gap in the height: 11 rows, items of 2
  // and a gap of 1 give 12 / 3 = 4 items.
  fit = std::max((height + gap) / (rowH + gap), 1);
  cursor = std::clamp(cursor, 0, std::max(n - 1, 0));
  offset = windowFrom(offset, cursor, fit, n);
}

listItems listNav::items(int n) const { return cursorItems(n, offset, fit, rowH, gap, cursor); }

}  // namespace nuvrel::tui
