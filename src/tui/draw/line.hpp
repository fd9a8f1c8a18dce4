// Styled lines: pieces of plain text with a style and an optional web link, laid out into finished
// lines (styled_line.hpp) of an exact width. Every function that takes a width gives a line of exactly
// that many cells (clampLine at most, padTo at least), so columns line up without measuring again.
// Pure; no state.
//
// Clickable pieces carry a click number; laying them out records where each one landed (span), so
// mouse routing and hover read the very cells that were drawn.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

// One styled piece of a line: plain text, or a finished line set whole (whole()).
struct seg {
  std::string s;                  // visible text; a finished line's text without its escapes
  std::optional<term::Style> st;  // none: written without a style of its own
  std::string link;               // a web address written as a terminal hyperlink (when safe)
  bool ul = false;                // an underlined link text: one plain underline sequence may do
  int click = -1;                 // >= 0: record where this piece lands
  bool keep = false;              // what the member acts on: room for it first, the other items shortened
  std::string done;               // a finished line's bytes: it goes whole or not at all
  int doneCells = -1;             // its cells; -1: s is plain text to fit
};

// Where a clickable piece was drawn: its click number, first cell and width.
struct span {
  int click = -1;
  int x = 0;
  int w = 0;
  friend bool operator==(const span&, const span&) = default;
};
using spans = std::vector<span>;

// The span with this click number, if it was drawn.
std::optional<span> findSpan(const spans& ss, int click);
// The click number of the span holding cell x, or -1.
int clickAt(const spans& ss, int x);

// One column for joinCols: its width in cells and its drawn lines.
struct block {
  int w = 0;
  tui::lines lines;
  int indent = 0;  // blanks before each line
  friend bool operator==(const block&, const block&) = default;
};

// What the last join made, kept by its caller: the next join cuts and pads again only the lines
// that changed, and knows which joined lines are the blocks' widths without measuring them.
struct joinMemo {
  struct piece {
    styledLine in;   // the block's line as given
    styledLine out;  // exactly the block's width
    bool closed = false;  // nothing at its edges joins a neighbour: its width adds to theirs
  };
  styledLine sep;
  bool sepClosed = false;
  term::WidthMode mode{};
  std::vector<int> ws, indents;
  std::vector<std::vector<piece>> rows;
};

// A line laid out twice: with styles and links, and as plain text; each exactly w cells.
struct laidOut {
  styledLine styled;
  std::string plain;
  std::string first, last;  // the first and last clusters drawn, for joining lines side by side
};

seg plain(std::string s);
seg styled(std::string s, const term::Style& st);
seg linkStyled(std::string s, const term::Style& st);  // underlined link text, no address
seg kept(seg s);                                        // the piece marked keep
// A finished line as one piece of a row: set whole where it fits, else left out like an item that
// cannot be cut; never measured or cut again.
seg whole(styledLine l);

// Lays pieces out into exactly w cells item by item: each piece whole while it fits, then the one
// that overflows cut to a readable part (readableTrim) or left out, and the rest dropped; a piece
// left out takes the blanks and " · " before it along, so a line never ends in a bare "…", a
// fragment or a dangling separator. Pieces marked keep (with the blanks and " · " before them) get
// their room first and go whole while they alone fit: the other items are fitted in what is left.
// Spans of clickable pieces are appended to out (shifted by x0) when given. Cuts: for rows and
// labels only, never for a sentence (wrapStyled).
laidOut layoutSegs(const std::vector<seg>& pieces, int w, spans* out = nullptr, int x0 = 0);

// The text in one SGR sequence: the style's foreground, bold, underline; then a reset.
std::string renderUnderlined(std::string_view text, const term::Style& st);

// A line of exactly w cells: left pieces laid out item by item (layoutSegs), and right pieces
// right-aligned when they are narrower than w (else dropped whole). Selected: plain text in the
// selection style, no links.
styledLine row(int w, bool selected, const std::vector<seg>& left, const std::vector<seg>& right,
                const term::Style& sel, spans* out = nullptr);

// An unselected row of exactly w cells whose right pieces go whole when both sides do not fit.
styledLine headRow(int w, const std::vector<seg>& left, const std::vector<seg>& right, const term::Style& sel);

// The text fitted to exactly w cells ("…" when cut) in a style; empty when w <= 0. Cuts: for a label,
// a name or a heading only; a sentence goes through wrapStyled.
styledLine textLine(int w, std::string_view text, const term::Style& st);
// A rule of "─" under a heading: min(w, 60) cells and at least 1, in the style.
styledLine ruleLine(int w, const term::Style& st);
// A line cut to at most w cells, escape sequences kept. For rows and labels, or to hold a line
// already made to fit; never to put a sentence on screen (wrapStyled).
styledLine clampLine(const styledLine& line, int w);
// Each line moved right by `by` blanks and cut to w cells, as forms draw their notes and answers.
lines indentLines(const lines& ls, int w, int by = 2);
// A line padded with blanks to at least w cells; never cut.
styledLine padTo(styledLine line, int w);
// Text right-aligned in w cells: blanks before it; never cut.
std::string padLeft(const std::string& s, int w);
// Text with blanks after it to at least w cells; never cut.
std::string padRight(std::string_view text, int w);
// A line made exactly w cells: cut like clampLine, then padded; as it is when it is w cells already.
// Cuts like clampLine: for rows and labels only.
styledLine exactly(styledLine line, int w);
// n lines, each the blocks' lines side by side (clamped and padded to each block's width) with sep
// between blocks; a block short of lines gives blanks.
lines joinCols(int n, const styledLine& sep, const std::vector<block>& blocks, joinMemo* memo = nullptr);
// The lines out of the join memo last made, where only block b's lines changed since: the rows whose
// line of b reads otherwise are joined again. False (out untouched) when memo is not out's.
bool rejoinBlock(lines& out, size_t b, const lines& blockLines, joinMemo& memo);
// The text word-wrapped to w cells, each line exactly w cells in the style; every word stays. The one
// way a sentence reaches the screen: a notice, a note, a question, advice, an empty list's text.
lines wrapStyled(std::string_view text, int w, const term::Style& st);
// Pieces set whole, left to right, on as many lines of exactly w cells as they need, gap blanks
// between two on a line: a list of names that is never cut short at the row's end.
lines flowPieces(const std::vector<seg>& pieces, int gap, int w);

// Short relative age of a Unix-millisecond instant: "-", "now", "5m", "3h", "2d", "6w", "1y".
std::string age(int64_t unixMs, std::chrono::system_clock::time_point now);
// The cells an age takes at most ("47h", "13d"), whatever the clock reads: a column of ages does not
// follow it.
inline constexpr int ageCells = 3;
// An age as a detail line says it: "just now", "-" unchanged, else "<age> ago".
std::string agoText(const std::string& age);
// The first moment after now at which that age reads otherwise (the end of time for "-").
std::chrono::system_clock::time_point ageChanges(int64_t unixMs, std::chrono::system_clock::time_point now);
// The UTC day of a Unix-millisecond instant: "YYYY-MM-DD".
std::string dateText(int64_t unixMs);
// "1 reply", "0 replies", "-2 replies".
std::string plural(int64_t n, std::string_view singular, std::string_view pluralNoun);
// The non-empty parts with sep between them.
std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view sep);
// The parts that are not blank, sep between them, in at most w cells item by item: whole parts while
// they fit, then the next one cut readably (readableTrim) or left out with all after it. The last
// `keep` of them (what the member acts on) get their room first when they alone fit: the parts
// before them are fitted in what is left. wholeFigures: a part that holds a figure is never cut, not
// even after it ("used 23m…"): it goes whole or is left out with all after it.
std::string fitJoined(const std::vector<std::string>& parts, std::string_view sep, int w, size_t keep = 0,
                      bool wholeFigures = false);

int segsWidth(const std::vector<seg>& pieces);
int widthOf(std::string_view text);  // escapes count zero; the widest line of several
std::string blank(int n);
// Exactly h lines (none when h <= 0): the first h, padded with empty lines when there are fewer.
lines fillLines(lines ls, int h);
int clamp(int i, int n);
// The first of `shown` rows of n on view, moved from off just enough to keep cur in sight.
int windowFrom(int off, int cur, int shown, int n);
bool printableASCII(std::string_view text);  // every byte in 0x20..0x7E

// The parameter of a terminal hyperlink for an address: "id=nuvrel-" and a hash in base 36, so
// every drawn part of one address is one link to the terminal.
std::string hyperlinkID(std::string_view url);
// Whether an address may go into a hyperlink sequence: non-empty, every byte in 0x21..0x7E (any
// other byte could end the sequence or smuggle a control into the terminal).
bool linkSafe(std::string_view url);

// A line's text without its escape sequences: the one way back from a finished line to plain text.
std::string stripEscapes(std::string_view line);
std::string stripEscapes(const styledLine& line);
// The cells x0..x1 of a line, exactly max(0, x1 - x0) cells (half a wide character becomes a blank;
// past the end, blanks), keeping every escape sequence of the line so styles and links stay balanced.
styledLine Slice(const styledLine& line, int x0, int x1);
// The same of a plain text.
std::string Slice(std::string_view text, int x0, int x1);

}  // namespace nuvrel::tui
