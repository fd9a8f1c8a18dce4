// The cursor of a list that shows one item per fixed number of rows.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/bindings.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

// A list cursor moved by the move keys (down, up, first, last, page down, page up), kept within the
// count; false for any other key.
bool moveCursor(int& cursor, keyID id, int count, int fit);

struct listNav {
  int cursor = 0;
  int offset = 0;  // the first drawn item
  int fit = 1;     // items that fit in the pane
  int rowH = 1;
  int gap = 0;  // blank rows between two items

  // The movement keys; the offset follows at the next sync.
  bool move(keyID id, int n);
  // While a filter is typed the arrow keys still move the cursor: the key that moved it, or none.
  std::optional<keyID> moveWhileTyping(std::string_view keyName, int n);
  void sync(int n, int rowsPerItem, int gapRows, int height);
  // The drawn items for the mouse.
  listItems items(int n) const;
  // A click's pick of item i: the cursor moves there.
  bool moveTo(int i) {
    cursor = i;
    return true;
  }

  // The lines of the items on view from the offset, gap lines between two: draw(i, selected) gives
  // item i's lines.
  template <class Draw>
  lines window(int n, Draw&& draw, const styledLine& gapLine = {}) const {
    lines out;
    const int end = std::min(offset + fit, n);
    for (int i = std::max(offset, 0); i < end; ++i) {
      if (i > offset) out.insert(out.end(), static_cast<size_t>(gap), gapLine);
      lines item = draw(i, i == cursor);
      out.insert(out.end(), std::make_move_iterator(item.begin()), std::make_move_iterator(item.end()));
    }
    return out;
  }
};

}  // namespace nuvrel::tui
