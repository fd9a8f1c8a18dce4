// What the NUVRELS and SUBNUVRELS rows share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Theme;

// The window of a directory list: rows of one line beside a reader column, else of two with the
// density's gap between them, in `room` body lines; the cursor kept among `count` rows and in view.
struct rowWindow {
  int& cursor;
  int& offset;
  int& fit;
  int& rowH;
  int& gap;
  void size(Model& m, int room, int count);
};
// The drawn rows of such a window for the pointer, under the one-line column header; none without
// rows.
std::optional<listItems> windowItems(int count, int cursor, int offset, int fit, int rowH, int gap);

// The subscription mark: "[+]" own, "[~]" when a bigger one covers it, else "[ ]".
std::vector<seg> subMark(bool own, const std::string& via, const Theme& th);
// The right-hand columns: " ", threads padded to 7, two blanks, last padded to 4.
std::vector<seg> countCols(const std::string& threads, const std::string& last, const Theme& th);
// The right-hand columns short of as many of their leading blanks (one stays) as the left pieces
// need to go whole in w cells: a column's unused room goes to the name before the row cuts it, and
// the figures stay in their cells.
std::vector<seg> spareRight(const std::vector<seg>& left, std::vector<seg> right, int w);

}  // namespace nuvrel::tui
