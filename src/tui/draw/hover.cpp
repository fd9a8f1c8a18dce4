/*
 * Restyles lines that are already drawn while keeping their width. brighten and hoverRow edit the
 * bytes and pass on the old cell count without measuring, so a change there must swap cells one
 * for one; hoverCells cuts the line into three slices and redraws the middle one.
 */
#include "tui/draw/hover.hpp"

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

bool hoverIs(const hoverT& t, hoverKind k, int i) { return t == hoverT{k, i}; }

term::Style hoverStyle(const Theme& th) {
  term::Style st = th.Accent;
  return st.Bold().Underline();
}

std::string sgrOpen(const term::Style& st) {
  // Renders a one-byte marker; what stands before it is the style's opening sequence.
  std::string r = st.Render("\x01");
  size_t at = r.find('\x01');
  if (at == std::string::npos || at == 0) return "";
  return r.substr(0, at);
}

styledLine brighten(const styledLine& line, const Theme& th) {
  std::string d = sgrOpen(th.Dim), t = sgrOpen(th.Text);
  // An empty sequence would match at every position and the loop below would not end.
  if (d.empty() || d == t) return line;
  std::string out = line.bytes();
  for (size_t at = out.find(d); at != std::string::npos; at = out.find(d, at + t.size())) out.replace(at, d.size(), t);
  return styledLine::sized(std::move(out), line.cells());  // only styles changed
}

namespace {

// The length of the SGR-like sequences at the start of a line: ESC [ digits : ; and one final byte.
size_t leadingEscapes(std::string_view s) {
  size_t i = 0;
  while (i + 1 < s.size() && s[i] == '\x1b' && s[i + 1] == '[') {
    size_t j = i + 2;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ':' || s[j] == ';')) ++j;
    // An unfinished sequence is not counted, so hoverRow finds its ESC there and leaves the row's
    // start alone.
    if (j >= s.size()) break;
    i = j + 1;
  }
  return i;
}

}  // namespace

styledLine hoverRow(const styledLine& line, const Theme& th) {
  std::string out = brighten(line, th).bytes();
  size_t at = leadingEscapes(out);
  if (at < out.size() && out[at] == ' ') out.replace(at, 1, th.Accent.Render("›"));  // one cell for one
  return styledLine::sized(std::move(out), line.cells());
}

styledLine hoverCells(const styledLine& line, int x0, int x1, const Theme& th) {
  const int w = line.cells();
  if (x0 < 0) return line;
  x1 = std::min(x1, w);
  if (x0 >= x1) return line;
  const styledLine mid = Slice(line, x0, x1);
  // The slice's own escapes go first, since a reset among them would end the hover style midway.
  return Slice(line, 0, x0) + styledLine::sized(hoverStyle(th).Render(stripEscapes(mid)), mid.cells()) +
         Slice(line, x1, w);
}

}  // namespace nuvrel::tui
