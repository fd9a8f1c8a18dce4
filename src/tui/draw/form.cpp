/*
 * Builds the rows that forms and cards share, and shows a body taller than its room through a
 * scrolling window. overflowLines picks the window, puts the moreMark row and the foot under it,
 * and records the result in the caller's overflowView. That record lives between drawings: its
 * scroll is where the next call starts, and rows() reads it to turn body lines into drawn rows, so
 * it must follow a drawing.
 */
#include "tui/draw/form.hpp"

#include "base/vecutil.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

// With scroll 4 and shown 6, lines [8, 10) give rows (4, 6); lines [0, 2) lie above the window and
// give the empty pair (0, 0).
std::pair<int, int> overflowView::rows(int from, int to) const {
  const int a = std::max(from, scroll) - scroll;
  const int b = std::min(to, scroll + shown) - scroll;
  return b > a ? std::pair(a, b) : std::pair(a, a);
}

namespace {

constexpr int noteGap = 2;  // blanks between a label and its note

bool fitsBeside(int w, const std::vector<seg>& label, std::string_view note) {
  return segsWidth(label) + noteGap + widthOf(note) <= w;
}

}  // namespace

std::vector<seg> labelSegs(std::string_view text, bool focused, const Theme& th) {
  return {focused ? styled(">", th.Accent) : plain(" "), plain(" "),
          styled(std::string(text), focused ? th.Primary : th.Dim)};
}

styledLine labelRow(int w, const std::vector<seg>& label, std::string_view note, const term::Style& noteStyle,
                    const term::Style& sel) {
  if (note.empty() || !fitsBeside(w, label, note)) return row(w, false, label, {}, sel);
  std::vector<seg> left = label;
  left.push_back(plain(blank(noteGap)));
  left.push_back(styled(std::string(note), noteStyle));
  return row(w, false, left, {}, sel);
}

lines labelRows(int w, const std::vector<seg>& label, std::string_view note, const term::Style& noteStyle,
                const term::Style& sel) {
  if (note.empty() || fitsBeside(w, label, note)) return {labelRow(w, label, note, noteStyle, sel)};
  lines out{row(w, false, label, {}, sel)};
  // The floor of 1 keeps the wrap width positive when w is 2 or less.
  vecutil::Append(out, indentLines(wrapStyled(note, std::max(w - 2, 1), noteStyle), w));
  return out;
}

lines formStatus(int w, bool busy, std::string_view err, std::string_view info, const Theme& th) {
  if (busy) return {textLine(w, "Working…", th.Dim)};
  if (!err.empty()) return wrapStyled(err, w, th.Error);
  if (!info.empty()) return wrapStyled(info, w, th.Ok);
  return {};
}

std::string moreMark(int scroll, int max) {
  if (scroll > 0 && scroll < max) return "↑↓ more";
  if (scroll > 0 && scroll == max) return "↑ more";
  if (scroll == 0 && max > 0) return "↓ more";
  return {};
}

lines overflowLines(lines body, const lines& foot, int w, int h, overflowView& view, std::pair<int, int> keep,
                    const term::Style& mark) {
  const int n = static_cast<int>(body.size());
  const int f = static_cast<int>(foot.size());
  if (n + f <= h) {
    view.scroll = view.max = 0;
    view.shown = view.footTop = n;
    body.insert(body.end(), foot.begin(), foot.end());
    return fillLines(std::move(body), h);
  }
  // One row goes to moreMark: h 10, a foot of 3 and 20 body lines show 6, so max is 14 and footTop
  // 7.
  const int shown = std::min(std::max(h - f - 1, 1), n);
  int scroll = view.scroll;
  if (keep.first < keep.second) {
    if (keep.second > scroll + shown) scroll = keep.second - shown;
    // Tested after the end of keep, so a keep taller than the window shows its first lines.
    if (keep.first < scroll) scroll = keep.first;
  }
  view.max = n - shown;
  view.scroll = std::clamp(scroll, 0, view.max);
  view.shown = shown;
  view.footTop = shown + 1;
  lines out(body.begin() + view.scroll, body.begin() + view.scroll + shown);
  out.push_back(row(w, false, {}, {styled(moreMark(view.scroll, view.max), mark)}, mark));
  out.insert(out.end(), foot.begin(), foot.end());
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
