// Measuring a line into cells: the line walk of term/safe_walk.hpp, instantiated here with the
// renderer's own callbacks so that the per-cell work is inlined, and the cells of a changed line
// made from the row as drawn about its change.
#include "term/renderer.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "term/renderer_marks.hpp"
#include "term/safe_walk.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

void Renderer::parseRow(std::string_view line, Row& row, int w) {
  parseRow(line, row, w, [](const Mark&) { return false; });
}

template <class Stop>
bool Renderer::parseRow(std::string_view line, Row& row, int w, Stop&& stopAt) {
  row.extra.clear();
  // Every cell written in place, each below n before it is read: a line has no more cells than its
  // width.
  row.cells.resize(static_cast<size_t>(std::max(w, 0)));
  size_t n = 0;
  row.marks.clear();
  bool stopped = false;
  bool anyJoined = false;  // a cell has kJoined: the row's cells are looked through for the first
  uint32_t pen = 0, link = 0;
  // The text is made in safe_ and its cells taken as it is: no second walk over it.
  const std::string& text = safe_.text;
  auto cell = [&](std::string_view cluster, int w, size_t at) {
    const auto off = static_cast<uint32_t>(at);
    if (w <= 0) {
      // No mark stands before it (see joinsBefore).
      while (!row.marks.empty() && std::cmp_equal(row.marks.back().col, n)) row.marks.pop_back();
      // Zero-width: it rides on the cluster before it, as the terminal draws it, which draws that
      // cluster's cells again in the pen and link it comes with.
      for (auto it = row.cells.rend() - static_cast<ptrdiff_t>(n); it != row.cells.rend(); ++it) {
        if (it->width == 0) continue;
        for (auto c = it.base() - 1; c != row.cells.begin() + static_cast<ptrdiff_t>(n); ++c) {
          c->pen = pen;
          c->link = link;
        }
        if ((it->flags & kExtra) == 0 && it->off + it->len == off) {
          it->len = static_cast<uint16_t>(it->len + cluster.size());
        } else {
          // Its bytes are in the text made so far: the cluster before it came in an earlier run.
          std::string joined(std::string_view((it->flags & kExtra) != 0 ? row.extra : text).substr(it->off, it->len));
          joined.append(cluster);
          it->off = static_cast<uint32_t>(row.extra.size());
          it->len = static_cast<uint16_t>(joined.size());
          it->flags |= kExtra;
          row.extra += joined;
        }
        it->flags |= kJoined | kCluster;
        anyJoined = true;
        break;
      }
      return;
    }
    Cell c;
    c.pen = pen;
    c.link = link;
    c.width = static_cast<uint8_t>(w);
    // A plain blank is the same as an erased cell.
    if (!(cluster.size() == 1 && cluster[0] == ' ' && pen == 0 && link == 0)) {
      c.off = off;
      c.len = static_cast<uint16_t>(cluster.size());
      if (SeveralCodePoints(cluster)) {
        c.flags = kCluster;
        if (!asMeasured(cluster)) {
          c.flags |= kJoined;
          anyJoined = true;
        }
      }
    }
    row.cells[n++] = c;
    Cell rest;
    rest.width = 0;
    rest.pen = pen;
    rest.link = link;
    for (int i = 1; i < w; ++i) row.cells[n++] = rest;
  };
  auto push = [&](std::string_view text, int w, size_t at, bool run) {
    if (!run) return cell(text, w, at);
    // Characters of one code point and one cell each (the band's glyphs): no cluster to look into.
    Cell c;
    c.pen = pen;
    c.link = link;
    for (size_t k = 0; k < text.size();) {
      const size_t len = LeadLength(static_cast<unsigned char>(text[k]));
      // A plain blank is the same as an erased cell.
      const bool blank = len == 1 && text[k] == ' ' && pen == 0 && link == 0;
      c.off = blank ? 0 : static_cast<uint32_t>(at + k);
      c.len = blank ? 0 : static_cast<uint16_t>(len);
      row.cells[n++] = c;
      k += len;
    }
  };
  walk::safeLine(
      line, w, widthMode_, safe_,
      [&](const SafeStop& st) {
        const std::string_view seq = st.seq;
        bool reset = false;
        if (seq[1] == '[') {
          const std::string_view params = seq.substr(2, seq.size() - 3);
          const bool fromReset = params.size() > 1 && params[0] == '0' && params[1] == ';';
          reset = render::resets(params);
          pen = reset ? 0 : pens_.After(fromReset ? 0 : pen, seq);
        } else {
          // OSC 8: an empty target closes the link.
          link = render::closesLink(seq) ? 0 : pens_.Link(seq);
        }
        // A mark, as marksAfter tells (an open link is never interned as 0).
        if (!st.whole || link != 0 || !reset) return true;
        row.marks.push_back({static_cast<uint32_t>(st.read), st.width});
        if (stopAt(row.marks.back())) {
          stopped = true;
          w = st.width;
          return false;
        }
        return true;
      },
      // The cells after a cluster drawn at another width are placed apart (see writeCells).
      [](std::string_view) { return true; }, push);
  std::swap(row.text, safe_.text);
  row.cells.resize(n);
  // Plain blanks at the end are the erased tail's.
  while (!row.cells.empty() && plainBlank(row.cells.back())) row.cells.pop_back();
  row.used = static_cast<int>(row.cells.size());
  row.cells.resize(static_cast<size_t>(std::max(w, row.used)));
  row.keyFrom = row.keyTo = 0;
  row.joined = anyJoined ? firstJoined(row.cells, 0) : static_cast<int>(row.cells.size());
  return stopped;
}

Renderer::Row& Renderer::drawnCells(int y) {
  Drawn& d = rows_[static_cast<size_t>(y)];
  if (!d.cutKept || d.cutFrom.off != 0 || d.cutFrom.col != 0 || std::cmp_less(d.cut.cells.size(), width_)) {
    parseRow(d.line, d.cut, width_);
    d.cutFrom = {};
    d.cutKept = true;
  }
  return d.cut;
}

int Renderer::firstJoined(const std::vector<Cell>& cells, int x) {
  const auto n = static_cast<int>(cells.size());
  while (x < n && (cells[static_cast<size_t>(x)].flags & kJoined) == 0) ++x;
  return x;
}

void Renderer::spliceRow(int y, std::string_view line, Row& out) {
  const Row& d = drawnCells(y);
  const Drawn& row = rows_[static_cast<size_t>(y)];
  const auto [head, tail] = ends_[static_cast<size_t>(y)];
  const auto [from, kept] = takeUpAt(row.marks, head);
  const size_t same = line.size() - tail;  // from here on the line has the row's bytes
  const ptrdiff_t shift = static_cast<ptrdiff_t>(line.size()) - static_cast<ptrdiff_t>(row.line.size());
  auto was = row.marks.cend();
  const bool bounded = parseRow(line.substr(from.off), piece_, width_ - from.col, [&](const Mark& here) {
    if (tail == 0 || from.off + here.off < same) return false;
    was = sameMark(row.marks, kept, static_cast<uint32_t>(static_cast<ptrdiff_t>(from.off + here.off) - shift),
                   from.col + here.col);
    return was != row.marks.end();
  });
  const int to = from.col + static_cast<int>(piece_.cells.size());
  spans_[static_cast<size_t>(y)] = {from.col, to};
  // Up to a mark the row's text is the line's bytes, nothing cleaned.
  out.text.assign(d.text, 0, from.off);
  out.text += piece_.text;
  out.extra = d.extra;
  out.extra += piece_.extra;
  out.cells.assign(d.cells.begin(), d.cells.begin() + from.col);
  for (Cell c : piece_.cells) {
    c.off += static_cast<uint32_t>((c.flags & kExtra) != 0 ? d.extra.size() : from.off);
    out.cells.push_back(c);
  }
  out.marks.assign(row.marks.begin(), row.marks.begin() + static_cast<ptrdiff_t>(kept));
  for (const Mark& m : piece_.marks) out.marks.push_back({from.off + m.off, from.col + m.col});
  if (bounded) {
    const auto moved = static_cast<ptrdiff_t>(out.text.size()) - static_cast<ptrdiff_t>(was->off);
    out.text.append(d.text, was->off);
    for (auto c = d.cells.begin() + to; c != d.cells.end(); ++c) {
      out.cells.push_back(*c);
      if ((c->flags & kExtra) == 0) out.cells.back().off = static_cast<uint32_t>(c->off + moved);
    }
    appendShifted(out.marks, was + 1, row.marks.cend(), shift);
  }
  out.used = static_cast<int>(out.cells.size());
  while (out.used > 0 && plainBlank(out.cells[static_cast<size_t>(out.used - 1)])) --out.used;
  out.joined = d.joined < from.col ? d.joined : firstJoined(out.cells, from.col);
  out.keyFrom = out.keyTo = 0;
}

void Renderer::remeasure() {
  for (Drawn& row : rows_) {
    parseRow(row.line, row.cut, width_);
    row.marks = row.cut.marks;
    row.cutFrom = {};
    row.cutKept = true;
  }
}

}  // namespace nuvrel::term
