/*
 * Fits plain text to widths counted in terminal cells, not bytes. fitLine does the cutting and
 * padding, and wrapLines runs it over the lines wrapWords breaks.
 */
#include "tui/core/textfit.hpp"

#include <algorithm>

#include "term/width.hpp"

namespace nuvrel::tui {

std::string fitLine(std::string_view text, int w) {
  if (w <= 0) return {};
  std::string out = term::Truncate(text, w);
  // Measured after the cut, since a two-cell character that does not fit can leave the text a cell
  // short.
  out.append(static_cast<size_t>(std::max(0, w - term::Width(out))), ' ');
  return out;
}

std::string fitCells(std::string_view text, int w) {
  w = std::max(w, 1);
  if (term::Width(text) <= w) return fitLine(text, w);
  // One cell is kept for the mark: "abcdef" at 4 gives "abc…".
  return fitLine(term::Truncate(text, w - 1) + "…", w);
}

std::string splitRow(std::string_view left, std::string_view right, int w) {
  int lw = term::Width(left), rw = term::Width(right);
  if (lw + rw > w) return fitLine(left, w);
  return std::string(left) + std::string(static_cast<size_t>(w - lw - rw), ' ') + std::string(right);
}

// Fills each line greedily: "ab cd efghij" at 5 gives "ab cd", "efghi", "j".
std::vector<std::string> wrapWords(std::string_view text, int w) {
  w = std::max(w, 1);
  std::vector<std::string> out;
  std::string cur;
  int curW = 0;
  auto flush = [&] {
    out.push_back(std::move(cur));
    cur.clear();
    curW = 0;
  };
  auto addWord = [&](std::string_view word) {
    int ww = term::Width(word);
    if (curW > 0 && curW + 1 + ww <= w) {
      cur += ' ';
      cur += word;
      curW += 1 + ww;
      return;
    }
    if (curW > 0) flush();
    term::ForEachCluster(word, [&](std::string_view cl, int cw) {
      // Without the curW > 0 test, a two-cell cluster at width 1 would push an empty line first.
      if (curW + cw > w && curW > 0) flush();
      cur += cl;
      curW += cw;
      return true;
    });
  };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) addWord(text.substr(i, j - i));
    i = j;
  }
  // Empty or all-blank text still gives one empty line.
  if (curW > 0 || out.empty()) out.push_back(std::move(cur));
  return out;
}

std::vector<std::string> wrapLines(std::string_view text, int w) {
  auto out = wrapWords(text, w);
  for (auto& l : out) l = fitLine(l, w);
  return out;
}

}  // namespace nuvrel::tui
