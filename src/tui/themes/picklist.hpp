// The list of the choosing overlays: an intro, a scrolled list with a cursor, and a detail beside
// the list on wide overlays or under it on narrow ones; and which entry a mouse position names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"
#include "tui/core/drawn.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class drawCtx;

struct pickList {
  int cursor = 0;  // set by the overlay
  // What the last drawing left: the first entry shown, the body line the list starts on, the list's
  // rows and its column's width; the detail's scroll, and what the last drawing showed of it.
  struct lastDrawn {
    int offset = 0;
    int listTop = 0;
    int listRows = 0;
    int listW = 0;
    overflowView detailView;
  };
  drawn<lastDrawn> last;
  bool detailEnd = false;  // paged to the detail's end: the next entry's detail shows its end too

  using rowFunc = std::function<styledLine(int index)>;
  using listFunc = std::function<tui::lines(int width, int rows)>;
  using detailFunc = std::function<tui::lines(int width, bool stacked)>;

  // The visible rows of n entries, the window kept around the cursor.
  tui::lines window(const drawCtx& dc, int n, int rows, const rowFunc& row) const;
  // The whole body, at least h lines; no detail function: the list alone. Beside the detail the list
  // column grows to wantW, the widest entry's width, as far as the detail keeps its room. Under the
  // list, the list gives rows (down to four) for the detail to show whole. A detail longer than its
  // room shows a page of it from detailView's scroll, its last row saying where more lies.
  tui::lines layout(const drawCtx& dc, int w, int h, std::string_view intro, const listFunc& list,
                    const detailFunc& detail, int wantW = 0) const;
  // pgdown or space pages the detail down, pgup up; false for any other key, which the overlay keeps.
  bool pageDetail(std::string_view key);
  // The entry drawn at a position of the body, by the last drawing.
  std::optional<int> rowAt(int x, int y) const;
};

// A row of exactly w cells from pieces whose piece at index give, a description, is left out (with
// the blank before it) when they do not fit: a description is a sentence, never cut, and the
// detail shows the selected entry's whole. The marks after it stay whole.
styledLine pickRow(int w, bool selected, std::vector<seg> pieces, size_t give, const term::Style& sel);

}  // namespace nuvrel::tui
