// Finding panes that scrolled: a pane of the view whose rows moved is moved by the terminal's own
// scrolling (a scroll region, with left and right margins where the terminal has them), and then
// only the cells that still differ are written. The rows are compared by their bytes where a
// pane's part of each line is known from them, and cell by cell otherwise.
#include "term/renderer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace nuvrel::term {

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
