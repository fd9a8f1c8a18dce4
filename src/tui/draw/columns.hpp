// A list's columns, sized once for the list: each column as wide as the widest text it holds over the
// list's loaded rows, within its bounds, so that every row starts a column at the same cell and the
// columns stand still as the list scrolls. The flexible column (a title, a preview) takes the room
// the others do not need; a text is cut, readably, only where its column's width is spent.
//
// A list states its columns as data, gives the kit each row's cells once to measure, and draws every
// row's cells in the widths:
//
//   enum { cName, cTitle, cCount, cN };
//   std::vector<colSpec> cols(cN);
//   cols[cName] = {.most = 18, .least = 8, .yields = 1};
//   cols[cTitle] = {.flex = true, .least = w / 4};
//   cols[cCount] = {.least = 3, .align = colAlign::right, .role = &Theme::Dim};
//   auto cells = [&](const row& r) { return std::vector<colCell>{r.Name, r.Title, std::to_string(r.N)}; };
//   const colWidths& ws = kept_.get({revision(), w}, [&] {  // measured again when the rows change
//     colMeasure m(cN);
//     for (const row& r : rows) m.take(cells(r));
//     return sizeCols(cols, m, w - 2);
//   });
//   std::vector<seg> line{plain(sel ? ">" : " "), plain(" ")};
//   vecutil::Append(line, colSegs(cols, ws, cells(r), th));
//   return row(w, sel, line, {}, th.Selected);
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/width.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// Where a text narrower than its column stands.
enum class colAlign : uint8_t { left, right };

inline constexpr int colUnbounded = 1 << 20;

// One column as a list states it; widths are cells.
struct colSpec {
  // Takes the room the other columns leave (a title, a preview); at most one a list. Drawn even empty.
  bool flex = false;
  // No wider while the flexible column lacks room for its own widest text; 0: not drawn.
  int most = colUnbounded;
  // As wide, its texts padded, while the flexible column has room to spare; when the column yields, no
  // narrower. For the flexible column: the room below which the others yield to it.
  int least = 0;
  // Gives cells to the flexible column while that is short of its least: rank 1 first, then 2, ...; 0
  // never. While it is short of half its least, the column gives way whole.
  int yields = 0;
  colAlign align = colAlign::left;
  // The style of a text cell, its padding included; none: plain.
  term::Style Theme::*role = nullptr;
  // Blanks before it when a column is drawn before it.
  int gap = 1;
};

// One row's content of a column: a text, which the kit cuts readably to the column and pads on its
// side in the column's role; or pieces the list lays out itself for a width (a name with its badges, a
// title with its marks): at most that wide where they can be cut, never padded. The kit pads them, and
// lays them out in the width when they are wider.
struct colCell {
  colCell() = default;
  colCell(std::string t) : text(std::move(t)) {}  // NOLINT(google-explicit-constructor)
  colCell(const char* t) : text(t) {}             // NOLINT(google-explicit-constructor)
  static colCell laid(std::function<std::vector<seg>(int w)> f) {
    colCell c;
    c.pieces = std::move(f);
    return c;
  }
  std::string text;
  std::function<std::vector<seg>(int w)> pieces;
};

// Each column's width for the list; 0 for a column not drawn (no text, or a bound of 0).
struct colWidths {
  std::vector<int> w;
  friend bool operator==(const colWidths&, const colWidths&) = default;
};

// What a list's rows hold of each column, taken row by row: the widest of each column, and the cells it
// may have to cut. It lives while the list sizes its columns: the cells' pieces may read the rows.
class colMeasure {
 public:
  explicit colMeasure(size_t columns)
      : widest_(columns, 0), texts_(columns), pieces_(columns), opaque_(columns, false) {}
  // One row's cells, a cell for each column.
  void take(std::vector<colCell> cells);
  // Cells a column takes that are not a text of it (a mark's place, the most a figure takes).
  void take(size_t col, int cells);
  int widest(size_t col) const { return widest_[col]; }
  // The most a column draws of its cells in w cells, texts cut readably; w where it holds more than cells.
  int drawn(size_t col, int w) const;

 private:
  std::vector<int> widest_;
  std::vector<std::vector<std::string>> texts_;
  std::vector<std::vector<std::function<std::vector<seg>(int w)>>> pieces_;
  std::vector<bool> opaque_;  // it holds cells given as a width
};

// The columns sized for rows of w cells. Each is as wide as its widest text within its bound (none
// when it holds no text); the flexible column takes what is left. While that is short of its least,
// the columns that yield give cells, by rank, down to their own least; while it is short of half its
// least, they give way whole, by rank. Room the flexible column does not need goes first to the
// columns whose texts their bounds cut, up to their widest, then to columns narrower than their least;
// the rest stays with it. Cells a column cannot fill (its cells, cut readably, leave them blank on every
// row) go to the room, and what the flexible column's own cut texts leave blank to the columns it cuts.
colWidths sizeCols(const std::vector<colSpec>& cols, const colMeasure& rows, int w);

// A row's cells in the list's widths: each drawn column's cell at its width, its gap before it but
// before the first; exactly as wide as the widths and gaps.
std::vector<seg> colSegs(const std::vector<colSpec>& cols, const colWidths& ws, const std::vector<colCell>& cells,
                         const Theme& th);

// What most lists size their columns from: the width and the rows, compared whole.
template <class Row>
struct colsOver {
  int w = 0;
  std::vector<Row> rows;
  friend bool operator==(const colsOver&, const colsOver&) = default;
};

// A list's column widths, kept while what they were sized from stands: its rows (their revision),
// the width and whatever else its bounds read, compared whole, and the width mode texts are
// measured in. A frame does not measure every row again. A cache of the kit's: a const drawing
// fills it, and nothing else of its owner changes.
template <class From>
class keptCols {
 public:
  template <class Size>
  const colWidths& get(const From& from, Size&& size) const {
    return fill([&](const From& had) { return had == from; }, [&] { return from; }, std::forward<Size>(size));
  }
  // For a list keyed by its width and rows: the rows are compared where they stand and copied only
  // when they changed, so a frame that changed nothing copies no row.
  template <class Row, class Size>
    requires std::same_as<From, colsOver<Row>>
  const colWidths& over(int w, const std::vector<Row>& rows, Size&& size) const {
    return fill([&](const From& had) { return had.w == w && had.rows == rows; }, [&] { return From{w, rows}; },
                std::forward<Size>(size));
  }
  // The next get sizes them afresh.
  void drop() { from_.reset(); }

 private:
  template <class Same, class Make, class Size>
  const colWidths& fill(Same&& same, Make&& make, Size&& size) const {
    const term::WidthMode mode = term::CurrentWidthMode();
    if (!from_ || !same(*from_) || mode_ != mode) {
      widths_ = std::forward<Size>(size)();
      from_ = make();
      mode_ = mode;
    }
    return widths_;
  }

  mutable std::optional<From> from_;
  mutable term::WidthMode mode_{};
  mutable colWidths widths_;
};

}  // namespace nuvrel::tui
