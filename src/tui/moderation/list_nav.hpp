// The cursor of a list that shows one item per fixed number of rows.
#pragma once

#include "tui/core/bindings.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

struct listNav {
  int cursor = 0;
  int offset = 0;  // the first drawn item
  int fit = 1;     // items that fit in the pane
  int rowH = 1;
  int gap = 0;  // blank rows between two items

  // The movement keys; the offset follows at the next sync.
  bool move(keyID id, int n);
  void sync(int n, int rowsPerItem, int gapRows, int height);
  // The drawn items for the mouse: a pick moves the cursor (the record must not outlive this).
  listItems items(int n);
};

}  // namespace nuvrel::tui
