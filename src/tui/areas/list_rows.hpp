// What the NUVRELS and SUBNUVRELS rows share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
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
// The count columns of a directory list, in Dim and right-aligned: the threads, padded to 7 while the
// list has room to spare (a long name takes those blanks first), and the age of the last activity in 4.
// yields: the rank at which the column gives way (0 never).
colSpec threadsCol(int yields = 0);
colSpec lastCol(int yields = 0);
// The heading over them, as wide as they are drawn: " threads" ending where the threads end, then "last"
// over the ages; a column not drawn has no heading.
std::vector<seg> countHead(int threadsW, int lastW, const Theme& th);

}  // namespace nuvrel::tui
