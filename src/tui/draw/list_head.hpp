// What a list shows in place of its rows, its head: "Loading…" until the first answer, the failure
// once that failed, the empty texts when it holds no rows; nothing once rows show. Each line is
// exactly w cells, in the dim style.
#pragma once

#include <string>
#include <vector>

#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Theme;

inline constexpr const char* kLoadingText = "Loading\u2026";

// "Loading…" on one line.
styledLine loadingLine(int w, const Theme& th);

// Each text wrapped, "" as a blank line; `indent` blank cells before every line.
lines headLines(const std::vector<std::string>& texts, int w, const Theme& th, int indent = 0);

struct listHead {
  bool loaded = false;
  bool failed = false;  // the first answer failed
  bool empty = false;   // the answers held no rows
  std::string failText{};
  std::vector<std::string> emptyText{};
};

// The head's lines; none once the list has rows.
lines headOf(const listHead& h, int w, const Theme& th);

}  // namespace nuvrel::tui
