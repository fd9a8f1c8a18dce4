#include "term/renderer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "term/renderer_marks.hpp"
#include "term/safe_walk.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

void Renderer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  repaint_ = true;
}

void Renderer::Invalidate() {
  repaint_ = true;
  modes_.Invalidate();
}

void Renderer::EnableGraphemes() { modes_.EnableGraphemes(); }

void Renderer::EnableMargins() { modes_.EnableMargins(); }

void Renderer::ProbeClusters() { probe_ = true; }

bool Renderer::CursorReport(int row, int col) {
  switch (drawnWidths_.Learn(row, col)) {
    case DrawnWidths::Answer::NotOurs:
      return false;
    case DrawnWidths::Answer::AsMeasured:
      remeasure_ = true;  // rows measured before have fewer marks than they could
      return false;
    case DrawnWidths::Answer::Apart:
      repaint_ = true;
      return true;
  }
  return false;
}

std::string Renderer::Frame(const View& view) {
  // Written after the opening mark; nothing written but the mark is no frame.
  std::string body(kSyncOn);
  if (modes_.Write(view, body)) repaint_ = true;
  startFrame(body);
  Pen at;
  // The rows the view kept from the one drawn last are on the screen already: only the others are
  // compared, and as nothing moved but those, no pane is looked at for scrolling.
  const bool keeps = !repaint_ && view.keptOf != 0 && view.keptOf == drawnView_;
  auto kept = [&](int y) {
    return keeps && std::cmp_less(y, view.kept.size()) && view.kept[static_cast<size_t>(y)] != 0;
  };
  int until = height_;
  while (until > 0 && kept(until - 1)) --until;
  drawnView_ = view.id;
  splitLines(view.content, until);
  endsKnown_ = false;
  if (!repaint_ && !keeps && !view.panes.empty()) scrollPanes(view, lines_, at, body);
  for (int y = 0; y < until; ++y) {
    const auto i = static_cast<size_t>(y);
    if (kept(y) || (!repaint_ && rows_[i].line == lines_[i])) continue;
    drawLine(y, at, body);
  }
  setPen(0, 0, at, body);
  repaint_ = false;
  if (body.size() == kSyncOn.size()) return {};
  body += kSyncOff;
  return body;
}

void Renderer::startFrame(std::string& out) {
  if (WidthMode m = CurrentWidthMode(); m != widthMode_) {
    widthMode_ = m;
    repaint_ = true;
  }
  if (pens_.Full()) {
    pens_.Clear();
    repaint_ = true;
  }
  if (rows_.size() != static_cast<size_t>(height_)) {
    rows_.assign(static_cast<size_t>(height_), Drawn{});
    repaint_ = true;
  }
  if (remeasure_ && !repaint_) remeasure();
  remeasure_ = false;
  // Written where this frame's lines then go, as every line is drawn.
  if (probe_ && repaint_ && modes_.altScreen()) {
    // Empty on a screen too small for it: asked again once the screen grows.
    const std::string probe = drawnWidths_.Probe(width_, height_);
    probe_ = probe.empty();
    out += probe;
  }
}

void Renderer::splitLines(std::string_view content, int until) {
  lines_.assign(static_cast<size_t>(height_), std::string_view());
  for (int y = 0; y < until; ++y) {
    size_t nl = content.find('\n');
    lines_[static_cast<size_t>(y)] = content.substr(0, nl);
    if (nl == std::string_view::npos) break;
    content.remove_prefix(nl + 1);
  }
}

std::string Renderer::Restore() const { return modes_.Restore(); }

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

namespace {

// Unchanged cells between two changed runs are written again when that is cheaper than moving.
constexpr int kGap = 6;
// Nor when writing them costs more than this (their styles counted): moving costs less.
constexpr size_t kGapBytes = 3 * kGap;
constexpr std::string_view kLinkClose = "\x1b]8;;\a";
constexpr std::string_view kReset = "\x1b[m";
constexpr std::string_view kResetThen = "\x1b[0;";  // a pen that starts from none

// Places the cursor at a 1-based row and column: written for nearly every run of changed cells,
// so without a format string.
void moveTo(std::string& out, int row, int col) {
  std::array<char, 32> buf{'\x1b', '['};
  char* p = std::to_chars(buf.data() + 2, buf.data() + buf.size(), row).ptr;
  *p++ = ';';
  p = std::to_chars(p, buf.data() + buf.size(), col).ptr;
  *p++ = 'H';
  out.append(buf.data(), p);
}

// More than four bytes a cell: styles that change every few cells, around glyphs of several bytes.
bool penHeavy(std::string_view line, int width) { return std::cmp_greater(line.size(), 4 * width); }

// The line without the blanks that end it when they are plain (spaces after a reset or before any
// style, with only resets after them) and several: an erase to the line's end shows the same
// cells. A line whose link is open at its end keeps them; so does one with fewer.
std::string_view withoutBlankTail(std::string_view text) {
  constexpr size_t fewest = 4;
  size_t end = text.size();
  for (;;) {
    if (text.substr(0, end).ends_with("\x1b[m")) {
      end -= 3;
    } else if (text.substr(0, end).ends_with("\x1b[0m")) {
      end -= 4;
    } else {
      break;
    }
  }
  size_t blanks = end;
  while (blanks > 0 && text[blanks - 1] == ' ') --blanks;
  if (end - blanks < fewest) return text;
  // The style the blanks are drawn in is the last sequence's before them; a line starts without one.
  const size_t seq = blanks == 0 ? std::string_view::npos : text.rfind('\x1b', blanks - 1);
  if (seq != std::string_view::npos && text.compare(seq, 3, "\x1b[m") != 0 && text.compare(seq, 4, "\x1b[0m") != 0) {
    return text;
  }
  return text.substr(0, blanks);
}

}  // namespace

void Renderer::drawLine(int y, Pen& at, std::string& out) {
  const auto i = static_cast<size_t>(y);
  const std::string_view line = lines_[i];
  Drawn& row = rows_[i];
  if (repaint_) {
    writeFrom(y, line, row, 0, 0, at, out);
    return;
  }
  // Much of it (a third of its bytes) changed: written from the first change to the last,
  // unmeasured cell by cell, as scrolling rewrites nearly every cell there anyway. Not a line
  // whose pen changes every few cells (an animation): its changes are scattered, and each
  // unchanged cell costs a style to write again.
  // The ends found while looking for moved panes still hold for the rows no scroll brought here.
  auto [head, tail] = endsKnown_ ? ends_[i] : commonEnds(row.line, line);
  if ((line.size() - head - tail) * 3 > line.size() && !penHeavy(line, width_)) {
    writeFrom(y, line, row, head, tail, at, out);
    return;
  }
  diffFrom(y, line, row, head, tail, at, out);
}

void Renderer::setPen(uint32_t pen, uint32_t link, Pen& at, std::string& out) {
  if (link != at.link) {
    out += link == 0 ? std::string_view(kLinkClose) : std::string_view(pens_.link(link));
    at.link = link;
  }
  if (pen == at.pen) return;
  const std::string& want = pens_.pen(pen);
  const std::string& have = pens_.pen(at.pen);
  if (pen == 0) {
    out += kReset;
  } else if (at.pen != 0 && want.starts_with(have)) {
    out.append(want, have.size());
  } else {
    if (at.pen != 0 && !want.starts_with(kResetThen)) out += kReset;
    out += want;
  }
  at.pen = pen;
}

// Writes cells [from, to) of the row's w cells from column x0 of line y; at `to` == w the blank
// tail is erased instead (the row then reaches the line's end).
void Renderer::writeCells(int y, int from, int to, const Row& row, Pen& at, std::string& out, int x0, int w) {
  bool erase = to >= w && row.used < w;
  int last = erase ? std::min(to, row.used) : to;
  if (at.y != y || at.x != x0 + from) moveTo(out, y + 1, x0 + from + 1);
  at.y = y;
  at.x = x0 + from;
  for (int x = from; x < last; ++x) {
    const Cell& c = row.cells[static_cast<size_t>(x)];
    if (c.width == 0) continue;
    // Most cells are drawn in the pen of the cell before: no call for them.
    if (c.pen != at.pen || c.link != at.link) setPen(c.pen, c.link, at, out);
    // A cluster the terminal may draw at another width: its cells erased first, so one drawn
    // narrower leaves blanks, and the cursor placed after it, so one drawn wider moves nothing
    // after it (what it drew over is written again, see writeRow). The cells outside such clusters
    // then show what they hold here.
    const bool doubt = (c.flags & kJoined) != 0;
    if (doubt && c.width > 1) fmt::format_to(std::back_inserter(out), "\x1b[{}X", c.width);
    if (c.len == 0) {
      out += ' ';
    } else if (doubt || (c.flags & kExtra) != 0) {
      out += bytesOf(row, c);
    } else {
      // The cells after it in its pen whose bytes follow its own go with it: one copy (a run of
      // the band's glyphs in one colour).
      uint32_t bytes = c.len;
      at.x = (c.flags & kCluster) != 0 || at.x < 0 ? -1 : at.x + c.width;
      int next = x + c.width;
      for (; next < last; next += row.cells[static_cast<size_t>(next)].width) {
        const Cell& d = row.cells[static_cast<size_t>(next)];
        if (d.width == 0 || d.len == 0 || d.pen != c.pen || d.link != c.link ||
            (d.flags & (kJoined | kExtra)) != 0 || d.off != c.off + bytes) {
          break;
        }
        bytes += d.len;
        at.x = (d.flags & kCluster) != 0 || at.x < 0 ? -1 : at.x + d.width;
      }
      out.append(row.text, c.off, bytes);
      x = next - 1;
      continue;
    }
    if (doubt && x + c.width < w) {
      at.x = x0 + x + c.width;
      fmt::format_to(std::back_inserter(out), "\x1b[{}G", at.x + 1);
      continue;
    }
    at.x = (c.flags & kCluster) != 0 || at.x < 0 ? -1 : at.x + c.width;
  }
  if (erase) {
    setPen(0, 0, at, out);
    // Erasing from the last column would erase the character the line just put there.
    out += "\x1b[K";
  }
}

std::pair<size_t, size_t> Renderer::commonEnds(std::string_view was, std::string_view now) {
  // Compared a block at a time: a byte loop over every changed line of a scrolled frame costs
  // more than drawing it.
  constexpr size_t block = 32;
  const size_t n = std::min(was.size(), now.size());
  size_t head = 0;
  while (head + block <= n && std::memcmp(was.data() + head, now.data() + head, block) == 0) head += block;
  while (head < n && was[head] == now[head]) ++head;
  size_t tail = 0;
  const char* a = was.data() + was.size();
  const char* b = now.data() + now.size();
  while (tail + block <= n - head && std::memcmp(a - tail - block, b - tail - block, block) == 0) tail += block;
  while (tail < n - head && a[-1 - static_cast<ptrdiff_t>(tail)] == b[-1 - static_cast<ptrdiff_t>(tail)]) ++tail;
  return {head, tail};
}

std::pair<Renderer::Mark, size_t> Renderer::takeUpAt(const std::vector<Mark>& marks, size_t head) {
  Mark from;
  size_t kept = 0;
  while (kept < marks.size() && marks[kept].off <= head) from = marks[kept++];
  return {from, kept};
}

std::vector<Renderer::Mark>::const_iterator Renderer::sameMark(const std::vector<Mark>& marks, size_t first,
                                                               uint32_t off, int col) {
  auto it = std::lower_bound(marks.begin() + static_cast<ptrdiff_t>(first), marks.end(), off,
                             [](const Mark& m, uint32_t o) { return m.off < o; });
  return it != marks.end() && it->off == off && it->col == col ? it : marks.end();
}

void Renderer::appendShifted(std::vector<Mark>& to, std::vector<Mark>::const_iterator first,
                             std::vector<Mark>::const_iterator last, ptrdiff_t shift) {
  for (; first != last; ++first) to.push_back({static_cast<uint32_t>(static_cast<ptrdiff_t>(first->off) + shift), first->col});
}

// Writes the line from the last mark at or before `head` (the bytes it has as the row had them),
// and stops at a mark in its last `tail` bytes where the row, as drawn, had the same mark in the
// same column: what follows is on the screen already.
void Renderer::writeFrom(int y, std::string_view line, Drawn& row, size_t head, size_t tail, Pen& at,
                         std::string& out) {
  const auto [from, kept] = takeUpAt(row.marks, head);
  std::vector<Mark>& marks = marks_;
  marks.assign(row.marks.begin(), row.marks.begin() + static_cast<ptrdiff_t>(kept));
  const size_t same = line.size() - tail;  // from here on the line has the row's bytes
  const ptrdiff_t shift = static_cast<ptrdiff_t>(line.size()) - static_cast<ptrdiff_t>(row.line.size());
  auto stop = row.marks.cend();  // the mark the write stopped at, when it did
  // Clusters the terminal may draw at another width: the bytes of the text where each starts and
  // ends, while nothing before was cleaned (the text is the line's bytes there).
  bool linked = false, doubt = false, clean = true, placed = true;
  std::vector<std::pair<size_t, size_t>>& fences = fences_;
  fences.clear();
  const std::string_view piece = line.substr(from.off);
  SafeLine& safe = safe_;
  WalkSafeLine(
      piece, width_ - from.col, widthMode_, safe,
      [&](const SafeStop& st) {
        clean = st.whole;
        if (!render::marksAfter(st, piece.substr(st.read), linked)) return true;
        const Mark here{static_cast<uint32_t>(from.off + st.read), from.col + st.width};
        // After such a cluster the write goes on to the line's end (see writeCells).
        if (tail > 0 && here.off >= same && !doubt) {
          stop = sameMark(row.marks, 0, static_cast<uint32_t>(static_cast<ptrdiff_t>(here.off) - shift), here.col);
          if (stop != row.marks.end()) return false;
        }
        marks.push_back(here);
        return true;
      },
      [&](std::string_view cluster) {
        if (asMeasured(cluster)) return true;
        doubt = true;
        if (clean && cluster.data() >= piece.data() && cluster.data() < piece.data() + piece.size()) {
          const auto start = static_cast<size_t>(cluster.data() - piece.data());
          fences.emplace_back(start, start + cluster.size());
        } else {
          placed = false;
        }
        return true;
      });
  if (!placed) {
    // Written cell by cell instead, the cursor placed after each such cluster.
    parseRow(piece, scratch_, width_ - from.col);
    writeCells(y, 0, width_ - from.col, scratch_, at, out, from.col, width_ - from.col);
    marks.resize(kept);
    for (const Mark& m : scratch_.marks) marks.push_back({from.off + m.off, from.col + m.col});
    row.line.assign(line);
    std::swap(row.marks, marks);
    std::swap(row.cut, scratch_);
    row.cutFrom = from;
    row.cutKept = true;
    return;
  }
  const bool stopped = stop != row.marks.end();
  // Plain blanks that end the line (a panel padded to the width) are erased rather than written.
  const std::string_view text = stopped || linked ? std::string_view(safe.text) : withoutBlankTail(safe.text);
  const bool trimmed = text.size() < safe.text.size();
  setPen(0, 0, at, out);
  moveTo(out, y + 1, from.col + 1);
  // Erased first, so a cluster drawn wider leaves nothing past the line, and each such cluster's
  // cells erased before it and the cursor placed after it (see writeCells).
  if (doubt) out += "\x1b[K";
  size_t written = 0;
  int col = from.col;
  for (auto [start, end] : fences) {
    if (end > text.size()) break;
    const std::string_view before = text.substr(written, start - written), cluster = text.substr(start, end - start);
    out += before;
    // Its cells erased in its own pen, as writeCells does.
    const int cells = ClusterWidth(cluster, widthMode_);
    if (cells > 1) fmt::format_to(std::back_inserter(out), "\x1b[{}X", cells);
    out += cluster;
    col += Width(before, widthMode_) + cells;
    if (col < width_) fmt::format_to(std::back_inserter(out), "\x1b[{}G", col + 1);
    written = end;
  }
  out += text.substr(written);
  if (!stopped) {
    if (!trimmed && text.find('\x1b') != std::string::npos) out += "\x1b[m";
    // Erasing from the last column would erase the character the line just put there.
    if (trimmed || from.col + safe.width < width_) out += "\x1b[K";
  }
  at.x = at.y = -1;
  appendShifted(marks, stop, row.marks.end(), shift);
  row.line.assign(line);
  std::swap(row.marks, marks);
  row.cutKept = false;
}

// Measures cell by cell only the part of the line from the last mark before its change to the
// first mark in its unchanged end where the row had the same mark in the same column (or to the
// line's end), and writes the cells that differ there.
void Renderer::diffFrom(int y, std::string_view line, Drawn& row, size_t head, size_t tail, Pen& at,
                        std::string& out) {
  const auto [from, kept] = takeUpAt(row.marks, head);
  const ptrdiff_t shift = static_cast<ptrdiff_t>(line.size()) - static_cast<ptrdiff_t>(row.line.size());
  const size_t same = line.size() - tail;  // from here on the line has the row's bytes
  parseRow(line.substr(from.off), scratch_, width_ - from.col);
  size_t stop = scratch_.marks.size();  // in scratch_.marks
  auto was = row.marks.cend();
  for (size_t k = 0; tail > 0 && k < scratch_.marks.size(); ++k) {
    const Mark& here = scratch_.marks[k];
    if (from.off + here.off < same) continue;
    const auto off = static_cast<uint32_t>(static_cast<ptrdiff_t>(from.off + here.off) - shift);
    was = sameMark(row.marks, kept, off, from.col + here.col);
    if (was != row.marks.end()) {
      stop = k;
      break;
    }
  }
  // A cluster the terminal may draw at another width is written with the rest of the row after it
  // (see writeRow): a part that holds one, as drawn or now, reaches the line's end.
  bool bounded = was != row.marks.end() && scratch_.joined >= scratch_.marks[stop].col;
  int w = bounded ? scratch_.marks[stop].col : width_ - from.col;
  // The row as measured last time, from this mark or one before it, holds the cells of its part
  // here, `skip` cells in: at a mark the line is measured afresh, with no pen and no link.
  const Row* before = &row.cut;
  int skip = from.col - row.cutFrom.col;
  if (!row.cutKept || row.cutFrom.off > from.off || skip < 0) {
    const size_t wasTo = bounded ? was->off : row.line.size();
    parseRow(std::string_view(row.line).substr(from.off, wasTo - from.off), was_, w);
    before = &was_;
    skip = 0;
  }
  // The first such cluster of the row as drawn at or after `skip`, known when it is past it.
  const int joined = before->joined >= skip ? before->joined : firstJoined(before->cells, skip);
  if (bounded && joined - skip < w) {
    bounded = false;
    w = width_ - from.col;
    if (before == &was_) parseRow(std::string_view(row.line).substr(from.off), was_, w);
  }
  if (!bounded) stop = scratch_.marks.size();
  writeRow(y, before, skip, scratch_, at, out, from.col, w);
  std::vector<Mark>& marks = marks_;
  marks.assign(row.marks.begin(), row.marks.begin() + static_cast<ptrdiff_t>(kept));
  for (size_t k = 0; k < scratch_.marks.size() && k <= stop; ++k) {
    marks.push_back({static_cast<uint32_t>(from.off + scratch_.marks[k].off), from.col + scratch_.marks[k].col});
  }
  if (bounded) appendShifted(marks, was + 1, row.marks.cend(), shift);
  row.line.assign(line);
  std::swap(row.marks, marks);
  std::swap(row.cut, scratch_);
  row.cutFrom = from;
  row.cutKept = true;
}

void Renderer::writeRow(int y, const Row* old, int skip, const Row& row, Pen& at, std::string& out, int x0, int w) {
  // Either may hold cells past w (a line measured to its end); only the first w count.
  if (old != nullptr && (std::cmp_less(old->cells.size(), skip + w) || std::cmp_less(row.cells.size(), w))) {
    old = nullptr;
  }
  auto changed = [&](int x) {
    const auto& c = row.cells[static_cast<size_t>(x)];
    return old == nullptr || !sameCell(*old, old->cells[static_cast<size_t>(skip + x)], row, c);
  };
  // After a cluster the two ways of measuring disagree on, the cells it may have drawn over are
  // written again; the run is placed absolutely, as after any other cluster.
  auto widest = [&](const Cell& c) {
    const ClusterFacts f = FactsOf(bytesOf(row, c));
    return std::max({f.codePoint, f.grapheme, static_cast<int>(c.width)});
  };
  int x = 0;
  while (x < w) {
    if (!changed(x)) {
      ++x;
      continue;
    }
    int from = x;
    while (from > 0 && row.cells[static_cast<size_t>(from)].width == 0) --from;
    int end = x + 1;  // past the run's last changed cell
    int seen = end;     // cells [end, seen) were compared and are unchanged: not compared again
    size_t bridge = 0;  // the bytes of the unchanged cells after it, were they written again
    for (int probe = end; probe < w && probe - end <= kGap; ++probe) {
      if (changed(probe)) {
        end = probe + 1;
        bridge = 0;
        continue;
      }
      seen = probe + 1;
      const Cell& c = row.cells[static_cast<size_t>(probe)];
      bridge += std::max<size_t>(c.len, c.width > 0 ? 1 : 0);
      if (c.pen != row.cells[static_cast<size_t>(probe - 1)].pen) bridge += pens_.pen(c.pen).size() + 3;
      if (bridge > kGapBytes) break;
    }
    for (int k = std::max(from, row.joined); k < end; ++k) {
      const Cell& c = row.cells[static_cast<size_t>(k)];
      if ((c.flags & kJoined) != 0 && c.width > 0) end = std::max(end, std::min(w, k + widest(c)));
    }
    while (end < w && row.cells[static_cast<size_t>(end)].width == 0) ++end;
    // A run that reaches the blank tail erases it instead of writing blanks.
    if (end > row.used) end = w;
    writeCells(y, from, end, row, at, out, x0, w);
    x = std::max(end, seen);
  }
}

namespace {

// A scroll pays when it keeps this many more rows than staying does.
constexpr int kScrollGain = 2;
// Cells more rows than this had as drawn (blank ones, say) vote for no shift: they would vote for all.
constexpr size_t kVoteCap = 4;
// A piece's column when it runs to the line's end.
constexpr int kLineEnd = std::numeric_limits<int>::max();

bool covers(const Pane& p, int y) { return y >= p.top && y < p.top + p.height; }
bool covers(const Pane& p, int y, int x) { return covers(p, y) && x >= p.left && x < p.left + p.width; }
// A pane across the screen: scrolled without margins.
bool fullWidth(const Pane& p, int width) { return p.left == 0 && p.width == width; }

}  // namespace

void Renderer::scrollPanes(const View& view, const std::vector<std::string_view>& lines, Pen& at, std::string& out) {
  findMoves(view, lines);
  if (moves_.empty()) return;
  writeScrolls(at, out);
  bringMovedRows(lines, at, out);
}

void Renderer::findMoves(const View& view, const std::vector<std::string_view>& lines) {
  moves_.clear();
  keptIn_.assign(static_cast<size_t>(height_), 0);
  newRows_.resize(static_cast<size_t>(height_));
  newParsed_.assign(static_cast<size_t>(height_), 0);
  spans_.resize(static_cast<size_t>(height_));
  kept_.assign(static_cast<size_t>(height_), Kept{});
  // Each line compared once: the panes side by side share their rows.
  lineSame_.resize(static_cast<size_t>(height_));
  for (size_t y = 0; y < lineSame_.size(); ++y) lineSame_[y] = rows_[y].line == lines[y] ? 1 : 0;
  endsKnown_ = false;
  for (const Pane& p : view.panes) {
    if (p.top < 0 || p.left < 0 || p.height < 2 || p.width < 2 || p.top > height_ - p.height ||
        p.left > width_ - p.width) {
      continue;
    }
    if (!fullWidth(p, width_) && !modes_.margins()) continue;  // the rows beside would move too
    const bool overlaps = std::ranges::any_of(moves_, [&](const Move& m) {
      return p.top < m.pane.top + m.pane.height && m.pane.top < p.top + p.height &&
             p.left < m.pane.left + m.pane.width && m.pane.left < p.left + p.width;
    });
    if (overlaps || moves_.size() >= kMaxMoves) continue;
    if (!endsKnown_) {
      ends_.resize(static_cast<size_t>(height_));
      for (size_t y = 0; y < ends_.size(); ++y) {
        if (lineSame_[y] == 0) ends_[y] = commonEnds(rows_[y].line, lines[y]);
      }
      endsKnown_ = true;
    }
    // A cheap look first: a frame that changed a few rows of the pane or none costs nothing more. A
    // pane beside others counts the rows whose change may reach into it.
    int changed = 0;
    for (int y = p.top; y < p.top + p.height; ++y) changed += mayChange(y, p) ? 1 : 0;
    if (changed < std::max(2, p.height / 4)) continue;  // a row or two moved within the pane, say
    if (const int by = paneShift(p, lines); by != 0) {
      moves_.push_back({p, by});
      // Measured now, so the panes after it know where its rows changed.
      for (int y = p.top; y < p.top + p.height; ++y) newCells(y, lines);
    }
  }
}

void Renderer::writeScrolls(Pen& at, std::string& out) {
  // The scrolls, with the pen reset first: the rows brought in take the pen's background.
  setPen(0, 0, at, out);
  const bool sides = std::ranges::any_of(moves_, [&](const Move& m) { return !fullWidth(m.pane, width_); });
  if (sides) out += "\x1b[?69h";
  for (const Move& m : moves_) {
    if (sides) {
      if (fullWidth(m.pane, width_)) {
        out += "\x1b[s";
      } else {
        fmt::format_to(std::back_inserter(out), "\x1b[{};{}s", m.pane.left + 1, m.pane.left + m.pane.width);
      }
    }
    fmt::format_to(std::back_inserter(out), "\x1b[{};{}r", m.pane.top + 1, m.pane.top + m.pane.height);
    out += "\x1b[";
    if (const int n = std::abs(m.by); n > 1) fmt::format_to(std::back_inserter(out), "{}", n);
    out += m.by > 0 ? 'S' : 'T';
  }
  // Region and margins set back: each puts the cursor home.
  out += sides ? "\x1b[r\x1b[s\x1b[?69l" : "\x1b[r";
  modes_.RegionSet();
  at.x = at.y = -1;
}

void Renderer::bringMovedRows(const std::vector<std::string_view>& lines, Pen& at, std::string& out) {
  // Each moved row brought to its line: the cells that still differ written, a row the terminal
  // may show elsewhere than measured written whole. The records change only after every row was
  // compared, as rows are taken from rows before and after.
  // By row: 0 outside every moved pane, 1 brought to its line cell by cell, 2 written whole.
  std::vector<uint8_t>& redo = redo_;
  redo.assign(static_cast<size_t>(height_), 0);
  for (int y = 0; y < height_; ++y) {
    bool inPane = false, doubt = false;
    for (const Move& m : moves_) {
      if (!covers(m.pane, y)) continue;
      inPane = true;
      const int x0 = m.pane.left, x1 = m.pane.left + m.pane.width, from = y + m.by;
      doubt = doubt || doubtful(drawnCells(y), x0, x1) || doubtful(newCells(y, lines), x0, x1) ||
              (covers(m.pane, from) && doubtful(drawnCells(from), x0, x1));
    }
    if (!inPane) continue;
    redo[static_cast<size_t>(y)] = doubt ? 2 : 1;
    if (doubt) continue;
    const Row& now = newCells(y, lines);
    if (movedSame(y, now)) continue;
    movedRow(y, moved_);
    writeRow(y, &moved_, 0, now, at, out, 0, width_);
  }
  for (int y = 0; y < height_; ++y) {
    const auto i = static_cast<size_t>(y);
    if (redo[i] == 0) continue;
    Drawn& row = rows_[i];
    if (redo[i] == 2) {
      writeFrom(y, lines[i], row, 0, 0, at, out);
      continue;
    }
    if (lineSame_[i] != 0) continue;  // its cells as measured are the new line's already
    Row& now = newRows_[i];
    row.line.assign(lines[i]);
    row.marks.assign(now.marks.begin(), now.marks.end());
    std::swap(row.cut, now);
    row.cutFrom = {};
    row.cutKept = true;
  }
}

Renderer::Row& Renderer::newCells(int y, const std::vector<std::string_view>& lines) {
  const auto i = static_cast<size_t>(y);
  if (lineSame_[i] != 0) return drawnCells(y);
  if (newParsed_[i] == 0) {
    if (kept_[i].from >= 0) {
      spliceKept(y, newRows_[i]);
    } else {
      spliceRow(y, lines[i], newRows_[i]);
    }
    newParsed_[i] = 1;
  }
  return newRows_[i];
}

uint64_t Renderer::pieceKey(std::string_view line, const Piece& p) {
  return std::hash<std::string_view>{}(line.substr(p.from, p.to - p.from)) ^
         ((static_cast<uint64_t>(p.fromCol) << 32 | static_cast<uint32_t>(p.toCol)) * 0x9E3779B97F4A7C15ULL);
}

Renderer::Piece Renderer::pieceOf(const std::vector<Mark>& marks, std::string_view line, int x0, int x1) {
  auto left = std::ranges::upper_bound(marks, x0, {}, &Mark::col);
  const Mark from = left == marks.begin() ? Mark{} : *(left - 1);
  auto right = std::lower_bound(left, marks.end(), x1, [](const Mark& m, int x) { return m.col < x; });
  Piece p{from.off, static_cast<uint32_t>(line.size()), from.col, kLineEnd, 0};
  if (right != marks.end()) {
    p.to = right->off;
    p.toCol = right->col;
  }
  p.hash = pieceKey(line, p);
  return p;
}

bool Renderer::piecesOf(const Pane& p, const std::vector<std::string_view>& lines) {
  const auto h = static_cast<size_t>(p.height);
  wasPieces_.resize(h);
  nowPieces_.resize(h);
  for (size_t i = 0; i < h; ++i) {
    const auto y = static_cast<size_t>(p.top) + i;
    const Drawn& row = rows_[y];
    const Piece was = pieceOf(row.marks, row.line, p.left, p.left + p.width);
    wasPieces_[i] = was;
    // A piece reaching into the panes beside (no mark at an edge) would change with them.
    const bool tight = was.fromCol + 1 >= p.left &&
                       (was.toCol == kLineEnd ? p.left + p.width == width_ : was.toCol <= p.left + p.width + 1);
    if (!tight) return false;
    if (lineSame_[y] != 0) {
      nowPieces_[i] = was;
      continue;
    }
    // The new line has the row's marks where it has the row's bytes: before its change, and in its
    // unchanged end (there at the same column when the part between is a row's part as drawn).
    const auto [head, tail] = ends_[y];
    if (was.from > head || (was.toCol != kLineEnd && was.to < row.line.size() - tail)) return false;
    Piece now = was;
    now.to = static_cast<uint32_t>(was.to + lines[y].size() - row.line.size());
    now.hash = pieceKey(lines[y], now);
    nowPieces_[i] = now;
  }
  return true;
}

bool Renderer::samePiece(const Pane& p, int i, int j, const std::vector<std::string_view>& lines) {
  const Piece& now = nowPieces_[static_cast<size_t>(i)];
  const Piece& was = wasPieces_[static_cast<size_t>(j)];
  const int y = p.top + i, z = p.top + j;
  if (now.fromCol != was.fromCol || now.toCol != was.toCol) return false;
  if (lines[static_cast<size_t>(y)].substr(now.from, now.to - now.from) !=
      std::string_view(rows_[static_cast<size_t>(z)].line).substr(was.from, was.to - was.from)) {
    return false;
  }
  if (i == j) return true;
  // The piece may reach past the pane: a shift keeps the row's own cells there.
  const int x0 = p.left, x1 = p.left + p.width, end = std::min(now.toCol, width_);
  const Row& a = drawnCells(y);
  const Row& b = drawnCells(z);
  return sameCells(a, &b, now.fromCol, x0) && (end <= x1 || sameCells(a, &b, x1, end));
}

void Renderer::spliceKept(int y, Row& out) {
  const auto i = static_cast<size_t>(y);
  const Kept& k = kept_[i];
  const Row& d = drawnCells(y);
  const Row& src = drawnCells(k.from);
  const Drawn& row = rows_[i];
  const Piece& own = k.own;
  const Piece& from = k.src;
  const int toCol = std::min(own.toCol, static_cast<int>(src.cells.size()));
  const auto into = static_cast<ptrdiff_t>(own.from) - static_cast<ptrdiff_t>(from.from);
  // Up to a mark the rows' texts are their lines' bytes.
  out.text.assign(d.text, 0, own.from);
  out.text.append(src.text, from.from, own.toCol == kLineEnd ? std::string::npos : from.to - from.from);
  out.extra = d.extra;
  out.extra += src.extra;
  out.cells.assign(d.cells.begin(), d.cells.begin() + own.fromCol);
  for (auto c = src.cells.begin() + own.fromCol; c != src.cells.begin() + toCol; ++c) {
    out.cells.push_back(*c);
    out.cells.back().off = static_cast<uint32_t>((c->flags & kExtra) != 0 ? c->off + d.extra.size() : c->off + into);
  }
  out.marks.clear();
  for (const Mark& m : row.marks) {
    if (m.off > own.from) break;
    out.marks.push_back(m);
  }
  for (const Mark& m : rows_[static_cast<size_t>(k.from)].marks) {
    if (m.off > from.from && (own.toCol == kLineEnd || m.off <= from.to)) {
      out.marks.push_back({static_cast<uint32_t>(m.off + into), m.col});
    }
  }
  if (own.toCol != kLineEnd) {
    const auto moved = static_cast<ptrdiff_t>(out.text.size()) - static_cast<ptrdiff_t>(own.to);
    out.text.append(d.text, own.to);
    for (auto c = d.cells.begin() + own.toCol; c != d.cells.end(); ++c) {
      out.cells.push_back(*c);
      if ((c->flags & kExtra) == 0) out.cells.back().off = static_cast<uint32_t>(c->off + moved);
    }
    for (const Mark& m : row.marks) {
      if (m.off > own.to) out.marks.push_back({static_cast<uint32_t>(m.off + moved), m.col});
    }
  }
  if (std::cmp_less(out.cells.size(), width_)) out.cells.resize(static_cast<size_t>(width_));
  out.used = static_cast<int>(out.cells.size());
  while (out.used > 0 && plainBlank(out.cells[static_cast<size_t>(out.used - 1)])) --out.used;
  out.joined = firstJoined(out.cells, 0);
  out.keyFrom = out.keyTo = 0;
  spans_[i] = {k.x0, k.x1};
}

bool Renderer::mayChange(int y, const Pane& p) const {
  const auto i = static_cast<size_t>(y);
  if (lineSame_[i] != 0) return false;
  const int x0 = p.left, x1 = p.left + p.width;
  if (newParsed_[i] != 0) return spans_[i].first < x1 && x0 < spans_[i].second;
  // The row's bytes up to a mark right of the pane: its cells there too.
  const std::vector<Mark>& marks = rows_[i].marks;
  auto right = std::ranges::lower_bound(marks, x1, {}, &Mark::col);
  return right == marks.end() || ends_[i].first < right->off;
}

bool Renderer::changedIn(int y, int x0, int x1, const std::vector<std::string_view>& lines) {
  if (lineSame_[static_cast<size_t>(y)] != 0) return false;
  newCells(y, lines);
  const auto [from, to] = spans_[static_cast<size_t>(y)];
  return from < x1 && x0 < to;
}

bool Renderer::doubtful(const Row& r, int x0, int x1) {
  const int n = static_cast<int>(r.cells.size());
  auto cut = [&](int x) { return x < n && r.cells[static_cast<size_t>(x)].width == 0; };
  return cut(x0) || cut(x1);
}

bool Renderer::linesMoved(const Pane& p, const std::vector<std::string_view>& lines) {
  const int h = p.height;
  const std::hash<std::string_view> hash;
  sorted_.clear();
  for (int i = 0; i < h; ++i) sorted_.emplace_back(hash(rows_[static_cast<size_t>(p.top + i)].line), i);
  std::ranges::sort(sorted_);
  votes_.assign(static_cast<size_t>(2 * h), 0);
  for (int i = 0; i < h; ++i) {
    const auto y = static_cast<size_t>(p.top + i);
    if (lineSame_[y] != 0) continue;
    auto [lo, hi] = std::equal_range(sorted_.begin(), sorted_.end(), std::pair<uint64_t, int>{hash(lines[y]), -1},
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (static_cast<size_t>(hi - lo) > kVoteCap) continue;
    for (auto it = lo; it != hi; ++it) {
      if (rows_[static_cast<size_t>(p.top + it->second)].line != lines[y]) continue;
      if (++votes_[static_cast<size_t>(it->second - i + h)] >= kScrollGain) return true;
    }
  }
  return false;
}

int Renderer::paneShift(const Pane& p, const std::vector<std::string_view>& lines) {
  const int h = p.height, x0 = p.left, x1 = p.left + p.width;
  // Across the screen the pane's rows are whole lines: a frame that brings no line from another row
  // (an overlay opening, say) is not measured cell by cell to find that out.
  if (x0 == 0 && x1 == width_ && !linesMoved(p, lines)) return 0;
  // A cheap key of the pane's cells: rows with the same key are then compared cell by cell.
  auto sig = [&](Row& r) {
    if (r.keyFrom == x0 && r.keyTo == x1) return r.key;
    uint64_t k = 1469598103934665603ULL;
    for (int x = x0; x < x1; ++x) {
      const Cell& c = r.cells[static_cast<size_t>(x)];
      uint64_t v = c.width | (uint64_t{c.pen} << 8) | (uint64_t{c.link} << 32) | (uint64_t{c.len} << 48);
      if (c.len > 0) {
        const std::string& bytes = (c.flags & kExtra) != 0 ? r.extra : r.text;
        v ^= uint64_t{static_cast<unsigned char>(bytes[c.off + c.len - 1U])} << 56;
      }
      k = (k ^ v) * 1099511628211ULL;
    }
    // Kept with the row: the row drawn now is the next frame's row as drawn.
    r.key = k;
    r.keyFrom = x0;
    r.keyTo = x1;
    return k;
  };
  wasSigs_.resize(static_cast<size_t>(h));
  nowSigs_.resize(static_cast<size_t>(h));
  // The pane's part of each line keyed by its bytes where every line has one: rows kept by a shift
  // are then never measured.
  const bool bytes = piecesOf(p, lines);
  sorted_.clear();
  for (int i = 0; i < h; ++i) {
    const auto k = static_cast<size_t>(i);
    wasSigs_[k] = bytes ? wasPieces_[k].hash : sig(drawnCells(p.top + i));
    nowSigs_[k] = bytes ? nowPieces_[k].hash : sig(newCells(p.top + i, lines));
    sorted_.emplace_back(wasSigs_[k], i);
  }
  // Whether the new row i has the drawn row j's cells in the pane (and, when kept, beside it).
  auto sameAt = [&](int i, int j) {
    if (nowSigs_[static_cast<size_t>(i)] != wasSigs_[static_cast<size_t>(j)]) return false;
    if (bytes) return samePiece(p, i, j, lines);
    return sameCells(newCells(p.top + i, lines), &drawnCells(p.top + j), x0, x1);
  };
  std::ranges::sort(sorted_);
  // Each row that changed votes for the shifts that would bring it from a row as drawn.
  votes_.assign(static_cast<size_t>(2 * h), 0);
  for (int i = 0; i < h; ++i) {
    const uint64_t k = nowSigs_[static_cast<size_t>(i)];
    if (k == wasSigs_[static_cast<size_t>(i)]) continue;
    auto [lo, hi] = std::equal_range(sorted_.begin(), sorted_.end(), std::pair<uint64_t, int>{k, -1},
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (static_cast<size_t>(hi - lo) > kVoteCap) continue;
    for (auto it = lo; it != hi; ++it) ++votes_[static_cast<size_t>(it->second - i + h)];
  }
  int best = 0, most = 0;  // the shortest of the shifts with the most votes
  for (int n = 1; n < h; ++n) {
    for (int d : {n, -n}) {
      if (const int v = votes_[static_cast<size_t>(d + h)]; v > most) {
        best = d;
        most = v;
      }
    }
  }
  if (best == 0) return 0;
  // The rows kept, their cells compared, with the shift and without.
  int kept = 0, stay = 0;
  const uint32_t bit = 1U << moves_.size();
  for (int i = 0; i < h; ++i) {
    const auto y = static_cast<size_t>(p.top + i);
    const int from = i + best;
    if (from >= 0 && from < h && sameAt(i, from)) {
      ++kept;
      keptIn_[y] |= bit;
      if (bytes)
        kept_[y] = {p.top + from, wasPieces_[static_cast<size_t>(i)], wasPieces_[static_cast<size_t>(from)], x0, x1};
    }
    if (lineSame_[y] != 0 || sameAt(i, i)) ++stay;
  }
  if (kept >= stay + kScrollGain) return best;
  for (int i = 0; i < h; ++i) {
    keptIn_[static_cast<size_t>(p.top + i)] &= ~bit;
    kept_[static_cast<size_t>(p.top + i)].from = -1;
  }
  return 0;
}

int Renderer::movedFrom(int y, int x) const {
  for (const Move& m : moves_) {
    if (!covers(m.pane, y, x)) continue;
    const int from = y + m.by;
    return covers(m.pane, from) ? from : -1;
  }
  return y;
}

bool Renderer::movedSame(int y, const Row& now) {
  // A run of columns at a time: the row's own outside the moved panes, the row it came from in them.
  int x = 0;
  while (x < width_) {
    const int from = movedFrom(y, x);
    int to = x + 1;
    auto pane = std::ranges::find_if(moves_, [&](const Move& m) { return covers(m.pane, y, x); });
    const bool kept = pane != moves_.end() && (keptIn_[static_cast<size_t>(y)] >> (pane - moves_.begin()) & 1U) != 0;
    if (pane != moves_.end()) {
      to = pane->pane.left + pane->pane.width;
    } else {
      while (to < width_ && movedFrom(y, to) == y) ++to;
    }
    // A kept row's cells in the pane were compared already, and a row's own beside its change.
    if (!kept && (from != y || changedIn(y, x, to, lines_)) &&
        !sameCells(now, from < 0 ? nullptr : &drawnCells(from), x, to))
      return false;
    x = to;
  }
  return true;
}

void Renderer::movedRow(int y, Row& out) {
  out.text.clear();
  out.extra.clear();
  out.marks.clear();
  out.cells.assign(static_cast<size_t>(width_), Cell{});
  out.used = width_;
  for (int x = 0; x < width_; ++x) {
    const int from = movedFrom(y, x);
    if (from < 0) continue;  // a blank the scroll brought in
    const Row& was = drawnCells(from);
    Cell c = was.cells[static_cast<size_t>(x)];
    if (c.len > 0) {
      const std::string_view bytes = bytesOf(was, c);
      c.off = static_cast<uint32_t>(out.extra.size());
      c.flags |= kExtra;
      out.extra += bytes;
    }
    out.cells[static_cast<size_t>(x)] = c;
  }
}

bool Renderer::sameCells(const Row& a, const Row* b, int from, int to) const {
  static const Cell blank;
  for (int x = from; x < to; ++x) {
    const auto i = static_cast<size_t>(x);
    if (!sameCell(a, a.cells[i], b != nullptr ? *b : a, b != nullptr ? b->cells[i] : blank)) return false;
  }
  return true;
}

}  // namespace nuvrel::term
