// Plain-line fitting for the core's overlays until they draw with the styled-line kit: every line
// comes back exactly w cells wide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::tui {

// Cut to w cells, padded with blanks to w.
std::string fitLine(std::string_view text, int w);
// Exactly w cells (at least 1): cut with "…" when too wide, else padded.
std::string fitCells(std::string_view text, int w);
// left on the left and right on the right; right is dropped when both do not fit.
std::string splitRow(std::string_view left, std::string_view right, int w);
// Word-wrapped to w cells (at least 1); a word wider than w is cut across lines. Lines unpadded.
std::vector<std::string> wrapWords(std::string_view text, int w);
// wrapWords, each line fitted to w.
std::vector<std::string> wrapLines(std::string_view text, int w);

}  // namespace nuvrel::tui
