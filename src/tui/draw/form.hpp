// What forms and cards share: the width they are drawn at, and a body taller than its room, which
// scrolls, says so, and keeps what the member works on in view.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/style.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// The widest a form is drawn. Past it a field's note and its end stand too far from the label to
// be read with it, so the form keeps this width and leaves the rest of the row.
constexpr int formMaxW = 100;
inline int formWidth(int w) { return std::min(w, formMaxW); }

// Where the last drawing put a body and its foot; the owner keeps it between drawings, and its
// scroll is where the next drawing starts from.
struct overflowView {
  int scroll = 0;   // the first body line shown
  int max = 0;      // the largest scroll; 0 when everything fitted
  int shown = 0;    // body lines shown
  int footTop = 0;  // the row of the foot's first line

  // The rows of body lines [from, to) as drawn, cut to what was in view (empty when none was).
  std::pair<int, int> rows(int from, int to) const;
};

// A field's label: ">" in Accent when the field has the focus, else a blank; a blank; the text, in
// Primary when focused, else in Dim.
std::vector<seg> labelSegs(std::string_view text, bool focused, const Theme& th);
// A field's label row with its note (a counter such as "200 left") two blanks after the label, so that
// the two are read together on any width; the note is left out when both do not fit whole.
styledLine labelRow(int w, const std::vector<seg>& label, std::string_view note, const term::Style& noteStyle,
                    const term::Style& sel);
// The same, but a note that does not fit beside the label goes under it, wrapped two blanks in, so
// that neither is ever cut or lost.
lines labelRows(int w, const std::vector<seg>& label, std::string_view note, const term::Style& noteStyle,
                const term::Style& sel);

// "↑↓ more", "↑ more" or "↓ more": where more lines lie than a window of them shows; "" for none.
std::string moreMark(int scroll, int max);

// A form drawn in parts: its fields, the lines under them that stay in view (its send line and
// what is said about it), and the focused field's lines.
struct formParts {
  lines body{};
  lines foot{};
  std::pair<int, int> keep{};
};

// What a form says under its send line: "Working…" while it sends, else its error, else its
// result; none when there is nothing to say.
lines formStatus(int w, bool busy, std::string_view err, std::string_view info, const Theme& th);

// Exactly h lines: the body with the foot under it. When both fit, the body whole, then the foot,
// then blank lines. Otherwise the foot stays on the last rows, the row above it carries moreMark
// (right-aligned in w cells, in the mark's style), and the rows above that show the body from
// view.scroll, moved the least that brings the lines [keep.first, keep.second) into view (their
// first lines when they cannot all be seen). An empty keep leaves the scroll where it was.
lines overflowLines(lines body, const lines& foot, int w, int h, overflowView& view, std::pair<int, int> keep,
                    const term::Style& mark);

}  // namespace nuvrel::tui
