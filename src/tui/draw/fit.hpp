// Cutting, fitting and wrapping text by grapheme cluster, measured with the program's one width
// function. Service text can hold any Unicode, so nothing here ever splits a cluster.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nuvrel::tui {

// One grapheme cluster of a text and its width in cells.
struct cluster {
  std::string_view s;
  int w = 0;
};

// The clusters of a text in order; a cluster that starts with a control character (a tab, a line
// feed, CR LF) becomes one blank. The views point into text or at a static blank.
std::vector<cluster> clusters(std::string_view text);

// The display width of a text (escape sequences count zero).
int cw(std::string_view text);

// Whether the clusters' widths add up to at most w.
bool fitsClusters(const std::vector<cluster>& cs, int w);

// The longest prefix of whole clusters that fits w cells (with room for "…" when ellipsis is
// set, which then always ends the result), and its measured width.
std::pair<std::string, int> cut(const std::vector<cluster>& cs, int w, bool ellipsis);

// Trim with what laying out needs, from one walk over the text: the width drawn, the width of the
// whole text, and the first and last clusters drawn (to see whether neighbours join at a seam).
struct trimmed {
  std::string text;
  int w = 0;
  int full = 0;
  std::string first, last;
};
trimmed trimMeasured(std::string_view text, int w);

// A text of exactly w cells: padded with blanks, or cut with "…". Empty when w <= 0.
std::string Fit(std::string_view text, int w);

// A text of at most w cells, cut with "…" when it is wider; never padded. Empty when w < 1.
std::string Trim(std::string_view text, int w);

// The fewest cells of its own a text cut short keeps before its "…" ("abcd…"), blanks not counted:
// anything shorter says nothing.
inline constexpr int readableCells = 4;

// The text in at most w cells: whole when it fits; cut with "…" when at least readableCells of its
// own text (the blanks and " · " that lead it aside) stay before the "…", with no blank or " · " left
// dangling before it; else empty, so that an item is dropped rather than shown as "…" or a fragment.
std::string readableTrim(std::string_view text, int w);
// The same measured as trimMeasured measures; text empty (and full its whole width) when left out.
trimmed trimReadable(std::string_view text, int w);
// A name (a handle, a slug) in at most w cells: whole when it fits, else cut with "…" inside itself,
// digits and all, where readableCells of it stay; else empty.
std::string nameTrim(std::string_view name, int w);

// Whether a text is only blanks and " · ": what stands between items, never an item itself.
bool fillerOnly(std::string_view text);

// The text word-wrapped to w cells, lines joined by "\n"; line breaks and empty lines stay. Every word
// stays: one wider than w goes on over the next lines. A view puts a sentence on screen through
// wrapStyled (line.hpp), which is built on this.
std::string Wrap(std::string_view text, int w);
// Wrap's lines one by one: plain text, not padded. For words that take no style of their own.
std::vector<std::string> WrapLines(std::string_view text, int w);

}  // namespace nuvrel::tui
