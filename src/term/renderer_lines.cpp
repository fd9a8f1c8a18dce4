// Writing and diffing lines: a changed line is taken up at its last mark before the change and
// left at the first mark in its unchanged end that stands where it stood, written whole from there
// (writeFrom) or measured and written cell by cell where its cells differ (diffFrom, writeRow).
#include "term/renderer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "term/renderer_marks.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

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
        if (d.width == 0 || d.len == 0 || d.pen != c.pen || d.link != c.link || (d.flags & (kJoined | kExtra)) != 0 ||
            d.off != c.off + bytes) {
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
  for (; first != last; ++first)
    to.push_back({static_cast<uint32_t>(static_cast<ptrdiff_t>(first->off) + shift), first->col});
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
void Renderer::diffFrom(int y, std::string_view line, Drawn& row, size_t head, size_t tail, Pen& at, std::string& out) {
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
    int end = x + 1;    // past the run's last changed cell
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

}  // namespace nuvrel::term
