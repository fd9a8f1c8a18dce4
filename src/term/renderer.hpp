// The cell-diff renderer: turns a view into the bytes that bring the terminal from the last
// frame to this one. Only changed lines are measured, and of them only the runs of cells that
// changed are written, each placed by cursor position, the whole frame inside synchronized-output
// marks (DECSET 2026). A pane of the view whose rows moved is moved by the terminal's own
// scrolling first (a scroll region, with left and right margins where the terminal has them), so
// only the rows that enter are written. Autowrap is off while it draws,
// so a cluster the terminal draws wider than measured cannot scroll the screen, and the cursor is
// placed anew after each cluster the terminal may draw at another width, so the cells after it
// stay where measured; controls inside a line are written as blanks. Pure: it does no I/O.
//
// One class, its concerns in files of their own: the terminal's modes (renderer_modes.hpp), the
// pens and links interned (renderer_pens.hpp), measuring a line into cells (renderer_measure.cpp),
// writing and diffing lines (renderer_lines.cpp) and finding panes that scrolled
// (renderer_scroll.cpp); renderer.cpp holds Frame, which runs them in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/drawn_widths.hpp"
#include "term/renderer_modes.hpp"
#include "term/renderer_pens.hpp"
#include "term/view.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

class Renderer {
 public:
  // The terminal's size; the next frame repaints every line.
  void Resize(int width, int height);
  // The next frame repaints every line and sets every mode again (after a suspend).
  void Invalidate();
  // Grapheme-cluster mode (DECSET 2027): switched on with the next frame and off by Restore.
  void EnableGraphemes();
  // The terminal has left and right margins (DECLRMM, mode 69): a pane with others beside it is
  // scrolled too. Each frame sets them only around its scrolls.
  void EnableMargins();
  // Learns how the terminal draws the clusters terminals disagree on: the next frame on the
  // alternate screen that draws every line writes a probe first, where its lines then overwrite it.
  void ProbeClusters();
  // A cursor position report, 1-based. True when the next frame has to draw every line: the
  // terminal draws a kind of cluster apart from both measures, so rows trusted before are not.
  bool CursorReport(int row, int col);

  // The bytes for this view; empty when nothing changed.
  std::string Frame(const View& view);
  // The bytes that give the terminal back: every mode this program may have set turned off,
  // autowrap on, style reset, cursor shown, primary screen.
  std::string Restore() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // One cell as drawn: its cluster's bytes in the row's text (none for a blank), the pen (SGR
  // state) and link it was drawn with, both interned.
  struct Cell {
    uint32_t off = 0;
    uint16_t len = 0;
    uint8_t width = 1;  // 0: the right part of a wider cluster
    uint8_t flags = 0;  // kJoined, kExtra, kCluster
    uint32_t pen = 0;
    uint32_t link = 0;
  };
  // A cluster the terminal may draw at another width than measured (see DrawnWidths): its cells
  // are erased before it and the cursor is placed after it (see writeCells).
  static constexpr uint8_t kJoined = 1;
  // Its bytes are in the row's `extra`: a zero-width cluster written apart from its base.
  static constexpr uint8_t kExtra = 2;
  // Several code points: the cursor is placed anew after it.
  static constexpr uint8_t kCluster = 4;
  // A place a line may be taken up again: after a sequence that leaves no pen and no link, with
  // every cell before it drawn as measured or placed after (nothing cleaned or cut), and no cluster
  // of no width after it, which the terminal joins to the cell before and draws that cell again.
  struct Mark {
    uint32_t off = 0;  // bytes of the line
    int col = 0;
  };
  // A piece of a line measured cell by cell.
  struct Row {
    std::vector<Mark> marks;  // in the piece, in order
    std::string text;         // the piece made safe; cells point into it
    std::string extra;        // clusters put together from pieces the line has apart
    std::vector<Cell> cells;  // exactly the piece's width, blanks after the text
    int used = 0;             // cells the text fills, without the plain blanks that end it
    int joined = 0;           // the first cell with kJoined, or the width
    // The key of cells [keyFrom, keyTo) while looking for moved panes, when keyTo > keyFrom.
    uint64_t key = 0;
    int keyFrom = 0, keyTo = 0;
  };
  // A line as the terminal shows it.
  struct Drawn {
    std::string line;         // as the view gave it
    std::vector<Mark> marks;  // of line, in order
    // The line from the mark `cutFrom` to its end measured cell by cell, when it was.
    Row cut;
    Mark cutFrom;
    bool cutKept = false;
  };
  // What the terminal has now while a frame is written.
  struct Pen {
    uint32_t pen = 0;
    uint32_t link = 0;
    int x = -1, y = -1;  // the cursor, -1 when not known
  };
  static bool plainBlank(const Cell& c) { return c.width == 1 && c.len == 0 && c.pen == 0 && c.link == 0; }
  static std::string_view bytesOf(const Row& row, const Cell& c) {
    return std::string_view((c.flags & kExtra) != 0 ? row.extra : row.text).substr(c.off, c.len);
  }
  static bool sameCell(const Row& a, const Cell& ca, const Row& b, const Cell& cb) {
    if (ca.width != cb.width || ca.pen != cb.pen || ca.link != cb.link || ca.len != cb.len) return false;
    if (ca.len == 0) return true;
    // Compared cell by cell over whole rows while looking for moved panes: no string_view per cell.
    const char* pa = ((ca.flags & kExtra) != 0 ? a.extra : a.text).data() + ca.off;
    const char* pb = ((cb.flags & kExtra) != 0 ? b.extra : b.text).data() + cb.off;
    // Most cells hold a character of a few bytes: compared in place rather than by a call (which
    // std::equal would make).
    if (ca.len > 4) return std::memcmp(pa, pb, ca.len) == 0;
    for (uint16_t k = 0; k < ca.len; ++k) {
      if (pa[k] != pb[k]) return false;
    }
    return true;
  }
  // The first cell from x on with kJoined, or the cells' end.
  static int firstJoined(const std::vector<Cell>& cells, int x);

  // The frame's steps before its lines (renderer.cpp): what makes it draw every line, and the
  // probe written where its lines then go.
  void startFrame(std::string& out);
  // The view's lines into lines_, the first `until` of them.
  void splitLines(std::string_view content, int until);

  // Measuring a line into cells (renderer_measure.cpp).
  // A piece of a line, starting where nothing is open, in w cells.
  void parseRow(std::string_view piece, Row& row, int w);
  // The same, ending at the first of its marks `stopAt` takes (the row then that mark's width, its
  // last mark that one): whether one did.
  template <class Stop>
  bool parseRow(std::string_view piece, Row& row, int w, Stop&& stopAt);
  // Whether the terminal draws a cluster of several code points at its measure.
  bool asMeasured(std::string_view cluster) const {
    return modes_.graphemes() || drawnWidths_.AsMeasured(cluster, widthMode_);
  }
  // The row as drawn measured from its start, measured now when it was not.
  Row& drawnCells(int y);
  // The line y of the new frame measured only from the last mark before its change to the first
  // mark in its unchanged end where the row as drawn had the same mark in the same column; the
  // cells about that part are the drawn row's (kept in spans_).
  void spliceRow(int y, std::string_view line, Row& out);
  // Every row as drawn measured again (an answer trusted more clusters: they have more marks).
  void remeasure();

  // Writing and diffing lines (renderer_lines.cpp).
  // Brings row y to the frame's line y, which differs from it or is to be drawn whole.
  void drawLine(int y, Pen& at, std::string& out);
  // The bytes two lines have the same at their start and at their end.
  static std::pair<size_t, size_t> commonEnds(std::string_view was, std::string_view now);
  // The last of `marks` at or before byte `head` (the line's start when none) and how many are.
  static std::pair<Mark, size_t> takeUpAt(const std::vector<Mark>& marks, size_t head);
  // From `first` on: the mark at byte `off` in column `col`, or the end.
  static std::vector<Mark>::const_iterator sameMark(const std::vector<Mark>& marks, size_t first, uint32_t off,
                                                    int col);
  // Appends [first, last) with their bytes moved by `shift`.
  static void appendShifted(std::vector<Mark>& to, std::vector<Mark>::const_iterator first,
                            std::vector<Mark>::const_iterator last, ptrdiff_t shift);
  void writeFrom(int y, std::string_view line, Drawn& row, size_t head, size_t tail, Pen& at, std::string& out);
  void diffFrom(int y, std::string_view line, Drawn& row, size_t head, size_t tail, Pen& at, std::string& out);
  // Pieces of w cells from column x0 of line y, where the terminal shows old's cells from `skip` on.
  void writeRow(int y, const Row* old, int skip, const Row& row, Pen& at, std::string& out, int x0, int w);
  void writeCells(int y, int from, int to, const Row& row, Pen& at, std::string& out, int x0, int w);
  void setPen(uint32_t pen, uint32_t link, Pen& at, std::string& out);

  // Finding panes that scrolled (renderer_scroll.cpp).
  // A pane's rows moved by `by` (> 0: up, row y then shows what row y + by showed).
  struct Move {
    Pane pane;
    int by = 0;
  };
  // A pane's part of a line: its bytes from the last mark at or left of the pane's left edge (or the
  // line's start) to the first mark at or right of its right edge (or the line's end), their columns
  // and a key of both.
  struct Piece {
    uint32_t from = 0, to = 0;
    int fromCol = 0, toCol = 0;  // toCol kLineEnd: to the line's end
    uint64_t hash = 0;
  };
  // A row a scroll keeps, from the row it came from and its own, unmeasured.
  struct Kept {
    int from = -1;  // the row as drawn its pane's cells come from
    Piece own, src;
    int x0 = 0, x1 = 0;
  };
  // Moves the panes whose rows moved with the terminal's scrolling, then brings every row of those
  // panes to its line; the other rows are left to the line diff.
  void scrollPanes(const View& view, const std::vector<std::string_view>& lines, Pen& at, std::string& out);
  // The panes whose rows moved, into moves_.
  void findMoves(const View& view, const std::vector<std::string_view>& lines);
  // The terminal's scrolls of moves_.
  void writeScrolls(Pen& at, std::string& out);
  // Each row of a moved pane brought to its line, then recorded as drawn.
  void bringMovedRows(const std::vector<std::string_view>& lines, Pen& at, std::string& out);
  // How far the pane's rows moved, 0 when a scroll would not pay.
  int paneShift(const Pane& p, const std::vector<std::string_view>& lines);
  // Whether two or more of a full-width pane's changed lines are lines drawn elsewhere in it, as they
  // are: else no shift is looked for cell by cell.
  bool linesMoved(const Pane& p, const std::vector<std::string_view>& lines);
  // The line y of the new frame measured from its start.
  Row& newCells(int y, const std::vector<std::string_view>& lines);
  // Whether line y's cells may differ from the row's as drawn in columns [x0, x1).
  bool changedIn(int y, int x0, int x1, const std::vector<std::string_view>& lines);
  // The same for a pane's columns, looked at without measuring the line where its bytes tell.
  bool mayChange(int y, const Pane& p) const;
  static Piece pieceOf(const std::vector<Mark>& marks, std::string_view line, int x0, int x1);
  // A piece's key in its line: its bytes and its columns.
  static uint64_t pieceKey(std::string_view line, const Piece& p);
  // The pane's pieces of each row as drawn and of each new line (wasPieces_, nowPieces_, by the
  // pane's rows); false when a piece reaches a cell or more past the pane, or a new line's piece is
  // not known from its bytes.
  bool piecesOf(const Pane& p, const std::vector<std::string_view>& lines);
  // Whether the new line of the pane's row i has, in its piece, the bytes the drawn row j has in its
  // own at the same columns, and for i != j the drawn rows the same cells beside the pane there.
  bool samePiece(const Pane& p, int i, int j, const std::vector<std::string_view>& lines);
  void spliceKept(int y, Row& out);
  // Whether a cluster lies across column x0 or x1. (The cells outside a cluster the terminal may
  // draw at another width show what they hold, wherever it lies: see writeCells.)
  static bool doubtful(const Row& r, int x0, int x1);
  // The row as the terminal shows it after the moves: row y, with each moved pane's cells taken
  // from the row it came from (blanks for the rows that entered).
  void movedRow(int y, Row& out);
  // Whether that row has the cells of `now` already.
  bool movedSame(int y, const Row& now);
  // The row of the last frame the terminal shows at row y of a moved pane's column x, or -1 for
  // the blanks a scroll brings in; y itself outside every moved pane.
  int movedFrom(int y, int x) const;
  // Whether cells [from, to) of a are those of b, or blanks when b is null.
  bool sameCells(const Row& a, const Row* b, int from, int to) const;

  int width_ = 80;
  int height_ = 24;
  bool repaint_ = true;
  TermModes modes_;
  PenTable pens_;
  bool probe_ = false;      // the probe is still to be written
  bool remeasure_ = false;  // the rows as drawn are measured again: an answer trusted more clusters
  DrawnWidths drawnWidths_;
  uint64_t drawnView_ = 0;  // the model's number of the view last drawn
  WidthMode widthMode_ = CurrentWidthMode();
  std::vector<Drawn> rows_;              // the lines as last drawn
  std::vector<std::string_view> lines_;  // the frame's lines

  // Buffers of the line walk and the line writes, reused from line to line.
  Row scratch_, was_, moved_;
  SafeLine safe_;
  std::vector<Mark> marks_;
  std::vector<std::pair<size_t, size_t>> fences_;

  // The search for moved panes; the vectors after moves_ are by row where not said otherwise.
  std::vector<Move> moves_;  // this frame's
  // The new frame's lines measured while looking for moved panes; `newParsed_` tells which.
  std::vector<Row> newRows_;
  std::vector<uint8_t> newParsed_;
  // Once its new line is measured: the columns [first, second) it was measured anew in.
  std::vector<std::pair<int, int>> spans_;
  // By changed row, when endsKnown_: the bytes its line has as drawn at each end.
  std::vector<std::pair<size_t, size_t>> ends_;
  bool endsKnown_ = false;
  std::vector<Kept> kept_;
  std::vector<Piece> wasPieces_, nowPieces_;  // by the pane's rows
  Row piece_;                                 // the part of a line spliceRow measures
  std::vector<uint8_t> lineSame_;             // the new line is the one drawn
  std::vector<uint8_t> redo_;                 // how a moved pane's row is brought to its line
  // The moves it was compared in, a bit each by its place in moves_ (so at most kMaxMoves).
  std::vector<uint32_t> keptIn_;
  static constexpr size_t kMaxMoves = std::numeric_limits<uint32_t>::digits;
  std::vector<uint64_t> wasSigs_, nowSigs_;
  std::vector<std::pair<uint64_t, int>> sorted_;
  std::vector<int> votes_;
};

}  // namespace nuvrel::term
