// The list of the choosing overlays: an intro, a scrolled list with a cursor, and a detail beside
// the list on wide overlays or under it on narrow ones; and which entry a mouse position names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;

struct pickList {
  int cursor = 0;    // set by the overlay
  int offset = 0;    // the first entry shown
  int listTop = 0;   // the body line the list starts on
  int listRows = 0;  // list rows of the last drawing
  int listW = 0;     // the list column's width in the last drawing

  using rowFunc = std::function<styledLine(int index)>;
  using listFunc = std::function<tui::lines(int width, int rows)>;
  using detailFunc = std::function<tui::lines(int width, bool stacked)>;

  // The visible rows of n entries, the window kept around the cursor.
  tui::lines window(int n, int rows, const rowFunc& row);
  // The whole body, at least h lines; no detail function: the list alone. Beside the detail the list
  // column grows to wantW, the widest entry's width, as far as the detail keeps its room.
  tui::lines layout(const Model& m, int w, int h, std::string_view intro, const listFunc& list,
                    const detailFunc& detail, int wantW = 0);
  // The entry drawn at a position of the body, by the last drawing.
  std::optional<int> rowAt(int x, int y) const;
};

// A row of exactly w cells from pieces whose piece at index give, a description, is left out (with
// the blank before it) when they do not fit: a description is a sentence, never cut, and the
// detail shows the selected entry's whole. The marks after it stay whole.
styledLine pickRow(int w, bool selected, std::vector<seg> pieces, size_t give, const term::Style& sel);

}  // namespace nuvrel::tui
