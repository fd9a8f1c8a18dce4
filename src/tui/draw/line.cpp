#include "tui/draw/line.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/strutil.hpp"
#include "client/secret.hpp"
#include "term/width.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/fit.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kLinkClose = "\x1b]8;;\a";

// Bytes made exactly w cells (have: their width when known): cut keeping every escape, then padded.
std::string exactBytes(std::string_view line, int w, int have = -1) {
  if (w <= 0) return "";
  if (have < 0) have = widthOf(line);
  std::string out = have > w ? term::Truncate(line, w) : std::string(line);
  if (have > w) have = widthOf(out);
  if (have < w) out.append(static_cast<size_t>(w - have), ' ');
  return out;
}

bool hasBlankOrTab(std::string_view s) { return s.find_first_of(" \t") != std::string_view::npos; }

// Whether two clusters side by side make one (a joiner, a variation selector, a regional
// indicator pair, a broken byte): then the line measures differently from its parts.
bool joinsAcross(std::string_view last, std::string_view first) {
  if (last.empty() || first.empty()) return false;
  if (static_cast<unsigned char>(last.back()) < 0x80 && static_cast<unsigned char>(first.front()) < 0x80) {
    return false;
  }
  auto lead = static_cast<unsigned char>(first.front());
  if (lead >= 0x80 && lead < 0xc0) return true;  // may complete a broken sequence before it
  std::string two = std::string(last) + std::string(first);
  int n = 0;
  term::ForEachCluster(two, [&](std::string_view, int) { return ++n < 2; });
  return n < 2;
}

bool isWhole(const seg& p) { return p.doneCells >= 0; }

// A piece's width: a finished line's cells, else its text measured.
int pieceWidth(const seg& p) { return isWhole(p) ? p.doneCells : widthOf(p.s); }

void appendPiece(std::string& out, const seg& p, const std::string& text) {
  if (isWhole(p)) {
    out += p.done;
    return;
  }
  bool link = linkSafe(p.link);
  if (link) out += fmt::format("\x1b]8;{};{}\a", hyperlinkID(p.link), p.link);
  if (p.st && p.ul && p.st->underline() && !hasBlankOrTab(text)) {
    out += renderUnderlined(text, *p.st);
  } else if (p.st) {
    out += p.st->Render(text);
  } else {
    out += text;
  }
  if (link) out += kLinkClose;
}

// Pieces of one style written as one run: their text gathers until a piece of another style, a link
// or a finished line comes, so a row writes each style's sequences once however many items share it.
class runWriter {
 public:
  explicit runWriter(std::string& out) : out_(out) {}
  void put(const seg& p, const std::string& text) {
    const bool joins = p.st && !isWhole(p) && !linkSafe(p.link) && !(p.ul && p.st->underline() && !hasBlankOrTab(text));
    if (joins && run_ && *run_ == *p.st) {
      text_ += text;
      return;
    }
    flush();
    if (joins) {
      run_ = *p.st;
      text_ = text;
      return;
    }
    appendPiece(out_, p, text);
  }
  void flush() {
    if (!run_) return;
    out_ += run_->Render(text_);
    run_.reset();
    text_.clear();
  }
  // Where the writing stands, to go back to.
  struct at {
    size_t out = 0;
    std::optional<term::Style> run;
    std::string text;
  };
  at where() const { return {out_.size(), run_, text_}; }
  void back(const at& a) {
    out_.resize(a.out);
    run_ = a.run;
    text_ = a.text;
  }

 private:
  std::string& out_;
  std::optional<term::Style> run_;
  std::string text_;
};

}  // namespace

std::optional<span> findSpan(const spans& ss, int click) {
  for (const auto& s : ss) {
    if (s.click == click) return s;
  }
  return std::nullopt;
}

int clickAt(const spans& ss, int x) {
  for (const auto& s : ss) {
    if (x >= s.x && x < s.x + s.w) return s.click;
  }
  return -1;
}

seg plain(std::string s) { return seg{std::move(s), std::nullopt, {}, false, -1}; }
seg styled(std::string s, const term::Style& st) { return seg{std::move(s), st, {}, false, -1}; }
seg linkStyled(std::string s, const term::Style& st) { return seg{std::move(s), st, {}, true, -1}; }
seg kept(seg s) {
  s.keep = true;
  return s;
}
seg whole(styledLine l) {
  seg p = plain(stripEscapes(l));
  p.doneCells = l.cells();
  p.done = std::move(l).bytes();
  return p;
}

styledLine styledLine::measured(std::string bytes) {
  const int w = widthOf(bytes);
  return styledLine(std::move(bytes), w);
}

styledLine blankLine(int n) { return styledLine::sized(blank(n), std::max(n, 0)); }

void wipe(styledLine& line) {
  std::string bytes = std::move(line).bytes();  // the buffer moves with them
  client::Wipe(bytes);
  line = {};
}

namespace {

// The first and last clusters of a text, for the seam checks.
std::pair<std::string, std::string> edgeClusters(std::string_view text) {
  std::string_view first, last;
  term::ForEachCluster(text, [&](std::string_view c, int) {
    if (first.empty()) first = c;
    last = c;
    return true;
  });
  return {std::string(first), std::string(last)};
}

// A piece in at most w cells: plain text cut readably (or left out), a finished line whole or left out.
trimmed fitPiece(const seg& p, int w) {
  if (!isWhole(p)) return trimReadable(p.s, w);
  if (p.doneCells > w) return {.full = p.doneCells};
  auto [first, last] = edgeClusters(p.s);
  return {p.s, p.doneCells, p.doneCells, std::move(first), std::move(last)};
}

// The pieces made to fit w cells when some are marked keep and all of them do not fit: the kept ones
// (and the blanks and " · " just before each) whole, the others item by item in the cells left.
// None when the kept ones alone do not fit: then every piece goes by the plain rule.
std::optional<std::vector<seg>> keptFirst(const std::vector<seg>& pieces, int w) {
  const size_t n = pieces.size();
  std::vector<uint8_t> filler(n), own(n);  // own: a kept piece or a filler just before one
  int total = 0, need = 0;
  for (size_t i = 0; i < n; ++i) filler[i] = fillerOnly(pieces[i].s) ? 1 : 0;
  for (size_t i = n; i-- > 0;) {
    own[i] = pieces[i].keep || (filler[i] != 0 && i + 1 < n && own[i + 1] != 0) ? 1 : 0;
    const int pw = pieceWidth(pieces[i]);
    total += pw;
    if (own[i] != 0) need += pw;
  }
  if (total <= w || need > w) return std::nullopt;
  std::vector<seg> plan;
  int room = w - need;
  bool full = false, gap = false;  // gap: an item was left out since the last piece taken
  for (size_t i = 0; i < n; ++i) {
    if (pieces[i].s.empty()) continue;
    if (own[i] != 0) {
      // A separator stands only between two items that are shown.
      if (filler[i] != 0 && gap && (plan.empty() || plan.back().s.ends_with(' '))) continue;
      plan.push_back(pieces[i]);
      gap = gap && filler[i] != 0;
      continue;
    }
    if (!full) {
      trimmed v = fitPiece(pieces[i], room);
      if (!v.text.empty()) {
        plan.push_back(pieces[i]);
        plan.back().s = std::move(v.text);
        room -= v.w;
        full = v.w < v.full;
        continue;
      }
      full = true;
    }
    gap = gap || filler[i] == 0;
  }
  return plan;
}

}  // namespace

laidOut layoutSegs(const std::vector<seg>& pieces, int w, spans* out, int x0) {
  laidOut r;
  if (w <= 0) return r;
  std::string styled;
  if (std::ranges::any_of(pieces, &seg::keep)) {
    if (auto plan = keptFirst(pieces, w)) {
      for (auto& p : *plan) p.keep = false;
      return layoutSegs(*plan, w, out, x0);
    }
  }
  int used = 0;
  bool seamJoined = false;
  runWriter write(styled);
  // The line as it stood before the blanks and " · " it ends in: an item left out takes them along.
  struct mark {
    size_t plain = 0;
    runWriter::at styled;
    size_t spans = 0;
    int used = 0;
    std::string first, last;
    bool seamJoined = false;
  };
  std::optional<mark> beforeFiller;
  bool leftOut = false;
  for (const auto& p : pieces) {
    if (p.s.empty()) continue;
    if (used >= w) {
      leftOut = true;
      break;
    }
    trimmed v = fitPiece(p, w - used);
    if (v.text.empty()) {
      leftOut = v.full > 0;
      if (leftOut) break;
      continue;
    }
    if (!fillerOnly(v.text)) {
      beforeFiller.reset();
    } else if (!beforeFiller) {
      beforeFiller = mark{r.plain.size(), write.where(), out != nullptr ? out->size() : 0, used, r.first, r.last,
                          seamJoined};
    }
    seamJoined = seamJoined || joinsAcross(r.last, v.first);
    if (r.first.empty()) r.first = v.first;
    r.last = v.last;
    r.plain += v.text;
    write.put(p, v.text);
    if (out != nullptr && p.click >= 0) out->push_back({p.click, x0 + used, v.w});
    used += v.w;
    if (v.w < v.full) break;
  }
  if (leftOut && beforeFiller) {
    r.plain.resize(beforeFiller->plain);
    write.back(beforeFiller->styled);
    if (out != nullptr) out->resize(beforeFiller->spans);
    used = beforeFiller->used;
    r.first = std::move(beforeFiller->first);
    r.last = std::move(beforeFiller->last);
    seamJoined = beforeFiller->seamJoined;
  }
  write.flush();
  if (used < w) {
    r.plain.append(static_cast<size_t>(w - used), ' ');
    styled.append(static_cast<size_t>(w - used), ' ');
    if (r.first.empty()) r.first = " ";
    r.last = " ";
  }
  if (seamJoined) {
    r.plain = exactBytes(r.plain, w);
    styled = exactBytes(styled, w);
  }
  r.styled = styledLine::sized(std::move(styled), w);
  return r;
}

std::string renderUnderlined(std::string_view text, const term::Style& st) {
  std::string params;
  term::Color fg = st.fg().For(term::DefaultProfile());
  if (!fg.none()) params = fg.SGR(false) + ";";
  if (st.bold()) params += "1;";
  params += "4";
  return fmt::format("\x1b[{}m{}\x1b[m", params, text);
}

styledLine row(int w, bool selected, const std::vector<seg>& left, const std::vector<seg>& right,
               const term::Style& sel, spans* out) {
  int rw = segsWidth(right);
  laidOut l, r;
  if (rw < w) {
    l = layoutSegs(left, w - rw, out, 0);
    r = layoutSegs(right, rw, out, w - rw);
  } else {
    l = layoutSegs(left, w, out, 0);
  }
  // Each side is exactly its width; only a cluster joined across the seam needs measuring.
  bool exact = !joinsAcross(l.last, r.first);
  std::string line = selected ? sel.Render(l.plain + r.plain) : l.styled.bytes() + r.styled.bytes();
  return styledLine::sized(exact ? std::move(line) : exactBytes(line, w), std::max(w, 0));
}

styledLine headRow(int w, const std::vector<seg>& left, const std::vector<seg>& right, const term::Style& sel) {
  if (w < segsWidth(left) + segsWidth(right)) return row(w, false, left, {}, sel);
  return row(w, false, left, right, sel);
}

styledLine textLine(int w, std::string_view text, const term::Style& st) {
  std::string f = Fit(text, w);
  if (f.empty()) return {};
  return styledLine::sized(st.Render(f), w);  // Fit made it exactly w cells on one line
}

styledLine ruleLine(int w, const term::Style& st) {
  const int n = std::max(std::min(w, 60), 1);
  return textLine(n, strutil::Repeat("\u2500", n), st);
}

styledLine clampLine(const styledLine& line, int w) {
  if (w <= 0) return {};
  if (line.cells() <= w) return line;
  std::string cut = term::Truncate(line.bytes(), w);
  return styledLine::measured(std::move(cut));
}

lines indentLines(const lines& ls, int w, int by) {
  lines out;
  out.reserve(ls.size());
  for (const styledLine& l : ls) out.push_back(clampLine(blankLine(by) + l, w));
  return out;
}

styledLine padTo(styledLine line, int w) {
  if (line.cells() >= w) return line;
  return std::move(line) + blankLine(w - line.cells());
}

std::string padLeft(const std::string& s, int w) {
  int have = widthOf(s);
  return have >= w ? s : blank(w - have) + s;
}

std::string padRight(std::string_view text, int w) {
  std::string out(text);
  if (const int have = widthOf(text); have < w) out.append(static_cast<size_t>(w - have), ' ');
  return out;
}

styledLine exactly(styledLine line, int w) {
  if (w <= 0) return {};
  if (line.cells() == w) return line;
  return styledLine::sized(exactBytes(line.bytes(), w, line.cells()), w);
}

namespace {

bool printableASCII(char c) { return c >= 0x20 && c < 0x7f; }

// Whether a line's edge joins nothing beside it: it starts with printable ASCII or an escape
// sequence (atStart), or ends with printable ASCII or a whole sequence; a cluster or an unfinished
// sequence at an edge would reach across it.
bool closedStart(std::string_view s) { return !s.empty() && (printableASCII(s.front()) || s.front() == '\x1b'); }

bool closedEnd(std::string_view s) {
  if (s.empty()) return false;
  size_t i = 0;
  for (;;) {
    size_t esc = s.find('\x1b', i);
    if (esc == std::string_view::npos) return printableASCII(s.back());
    std::string_view seq = s.substr(esc);
    size_t n = term::EscapeLength(seq);
    if (esc + n < s.size()) {
      i = esc + n;
      continue;
    }
    // The line ends with this sequence: closed when its last byte ends it.
    if (seq.size() < 2) return false;
    char c = seq[1];
    if (c == '[') return seq.size() > 2 && !(seq.back() >= 0x20 && seq.back() <= 0x3f);
    if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
      return seq.size() > 2 && (seq.ends_with('\a') || (seq.size() > 3 && seq.ends_with("\x1b\\")));
    }
    return true;
  }
}

// Whether a line's width adds to its neighbours' when set beside them: both edges closed, one line.
bool closedEdges(std::string_view s) {
  return closedStart(s) && s.find('\n') == std::string_view::npos && closedEnd(s);
}

styledLine indentedExactly(const styledLine& line, int indent, int w) {
  if (indent <= 0) return exactly(line, w);
  return exactly(blankLine(indent) + line, w);
}

// A block's piece of a row brought to its line (none: the block is short of lines); whether it
// changed.
bool refreshPiece(joinMemo::piece& p, const styledLine* given, int w, int indent) {
  static const styledLine none;
  const styledLine& in = given != nullptr ? *given : none;
  if (!p.out.empty() && p.in == in) return false;
  p.in = in;
  p.out = given != nullptr ? indentedExactly(in, indent, w) : blankLine(w);
  p.closed = closedEdges(p.out.bytes());
  return true;
}

// Row i of the memo's pieces joined: the pieces' widths add up where every edge is closed, else the
// joined line is measured.
styledLine joinedRow(const joinMemo& memo, size_t i) {
  std::string line;
  int cells = 0;
  bool closed = memo.sepClosed;
  for (size_t b = 0; b < memo.rows[i].size(); ++b) {
    if (b > 0) {
      line += memo.sep.bytes();
      cells += memo.sep.cells();
    }
    const joinMemo::piece& p = memo.rows[i][b];
    line += p.out.bytes();
    cells += p.out.cells();
    closed = closed && p.closed;
  }
  return closed ? styledLine::sized(std::move(line), cells) : styledLine::measured(std::move(line));
}

const styledLine* lineAt(const lines& ls, int i) {
  return static_cast<size_t>(i) < ls.size() ? &ls[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

styledLine& styledLine::operator+=(const styledLine& o) {
  if (o.bytes_.empty()) return *this;
  if (bytes_.empty()) return *this = o;
  const bool adds = closedEnd(bytes_) && closedStart(o.bytes_);
  bytes_ += o.bytes_;
  cells_ = adds ? cells_ + o.cells_ : widthOf(bytes_);
  return *this;
}

lines joinCols(int n, const styledLine& sep, const std::vector<block>& blocks, joinMemo* memo) {
  lines out;
  out.reserve(static_cast<size_t>(std::max(0, n)));
  if (memo != nullptr) {
    std::vector<int> ws, indents;
    for (const auto& b : blocks) {
      ws.push_back(b.w);
      indents.push_back(b.indent);
    }
    const term::WidthMode mode = term::CurrentWidthMode();
    if (memo->sep != sep || memo->mode != mode || memo->ws != ws || memo->indents != indents) {
      memo->sep = sep;
      memo->mode = mode;
      memo->sepClosed = closedEdges(sep.bytes()) && sep.cells() == 1;
      memo->ws = std::move(ws);
      memo->indents = std::move(indents);
      memo->rows.clear();
    }
    memo->rows.resize(static_cast<size_t>(std::max(0, n)), std::vector<joinMemo::piece>(blocks.size()));
  }
  for (int i = 0; i < n; ++i) {
    if (memo != nullptr) {
      for (size_t b = 0; b < blocks.size(); ++b) {
        const block& blk = blocks[b];
        refreshPiece(memo->rows[static_cast<size_t>(i)][b], lineAt(blk.lines, i), blk.w, blk.indent);
      }
      out.push_back(joinedRow(*memo, static_cast<size_t>(i)));
      continue;
    }
    styledLine line;
    for (size_t b = 0; b < blocks.size(); ++b) {
      if (b > 0) line += sep;
      const block& blk = blocks[b];
      const styledLine* given = lineAt(blk.lines, i);
      line += given != nullptr ? indentedExactly(*given, blk.indent, blk.w) : blankLine(blk.w);
    }
    out.push_back(std::move(line));
  }
  return out;
}

bool rejoinBlock(lines& out, size_t b, const lines& blockLines, joinMemo& memo) {
  if (memo.rows.size() != out.size() || b >= memo.ws.size()) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (refreshPiece(memo.rows[i][b], lineAt(blockLines, static_cast<int>(i)), memo.ws[b], memo.indents[b])) {
      out[i] = joinedRow(memo, i);
    }
  }
  return true;
}

lines wrapStyled(std::string_view text, int w, const term::Style& st) {
  lines out;
  if (w <= 0 || text.empty()) return out;
  for (const auto& l : WrapLines(text, w)) out.push_back(textLine(w, l, st));
  return out;
}

lines flowPieces(const std::vector<seg>& pieces, int gap, int w) {
  lines out;
  if (w <= 0) return out;
  std::vector<seg> cur;
  int used = 0;
  for (const seg& p : pieces) {
    const int pw = pieceWidth(p);
    if (!cur.empty() && used + gap + pw > w) {
      out.push_back(row(w, false, cur, {}, {}));
      cur.clear();
      used = 0;
    }
    if (!cur.empty()) {
      cur.push_back(plain(blank(gap)));
      used += gap;
    }
    cur.push_back(p);
    used += pw;
  }
  if (!cur.empty()) out.push_back(row(w, false, cur, {}, {}));
  return out;
}

std::string age(int64_t unixMs, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  if (unixMs <= 0) return "-";
  auto then = system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(unixMs)));
  auto d = duration_cast<seconds>(now - then).count();
  constexpr int64_t kMin = 60, kHour = 3600, kDay = 86400;
  if (d < kMin) return "now";
  if (d < kHour) return fmt::format("{}m", d / kMin);
  if (d < 48 * kHour) return fmt::format("{}h", d / kHour);
  if (d < 14 * kDay) return fmt::format("{}d", d / kDay);
  if (d < 365 * kDay) return fmt::format("{}w", d / (7 * kDay));
  return fmt::format("{}y", d / (365 * kDay));
}

std::chrono::system_clock::time_point ageChanges(int64_t unixMs, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  if (unixMs <= 0) return system_clock::time_point::max();
  auto then = system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(unixMs)));
  const int64_t d = duration_cast<seconds>(now - then).count();
  constexpr int64_t kMin = 60, kHour = 3600, kDay = 86400;
  // Each unit's count steps at its multiples, and the unit itself changes at these.
  constexpr std::array<std::pair<int64_t, int64_t>, 5> units{
      {{kHour, kMin}, {48 * kHour, kHour}, {14 * kDay, kDay}, {365 * kDay, 7 * kDay}, {INT64_MAX, 365 * kDay}}};
  int64_t next = kMin;  // "now" until the first minute, also for an instant ahead of the clock
  if (d >= kMin) {
    for (const auto& [below, unit] : units) {
      if (d < below) {
        next = std::min(below, (d / unit + 1) * unit);
        break;
      }
    }
  }
  return then + seconds(next);
}

std::string dateText(int64_t unixMs) {
  using namespace std::chrono;
  if (unixMs <= 0) return "-";
  constexpr int64_t lastOf9999 = 253'402'300'799'999;
  year_month_day d{floor<days>(sys_time<milliseconds>(milliseconds(std::min(unixMs, lastOf9999))))};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                     static_cast<unsigned>(d.day()));
}

std::string plural(int64_t n, std::string_view singular, std::string_view pluralNoun) {
  if (n == 1) return fmt::format("1 {}", singular);
  return fmt::format("{} {}", n, pluralNoun);
}

std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string fitJoined(const std::vector<std::string>& parts, std::string_view sep, int w, size_t keep,
                      bool wholeFigures) {
  std::vector<std::string> shown;
  for (const auto& p : parts) {
    if (!strutil::TrimSpace(p).empty()) shown.push_back(p);
  }
  const int sw = widthOf(sep);
  if (keep > 0 && keep <= shown.size()) {
    const auto at = shown.end() - static_cast<std::ptrdiff_t>(keep);
    const std::string tail = joinNonEmpty({at, shown.end()}, sep);
    const int tw = widthOf(tail);
    if (tw <= w && widthOf(joinNonEmpty(shown, sep)) > w) {
      const std::string head = fitJoined({shown.begin(), at}, sep, w - tw - sw, 0, wholeFigures);
      return head.empty() ? tail : head + std::string(sep) + tail;
    }
  }
  std::string out;
  int used = 0;
  for (const auto& p : shown) {
    const int gap = out.empty() ? 0 : sw;
    const int pw = widthOf(p);
    if (used + gap + pw <= w) {
      if (gap > 0) out += sep;
      out += p;
      used += gap + pw;
      continue;
    }
    // A part cut short keeps every figure it holds whole: a count or a time is never lost from the words
    // that say what it is.
    const bool figure = p.find_first_of("0123456789") != std::string::npos;
    std::string cut = wholeFigures && figure ? "" : readableTrim(p, w - used - gap);
    if (const size_t last = p.find_last_of("0123456789"); figure && last >= cut.size() - std::min(cut.size(), std::string_view("\u2026").size())) {
      cut.clear();
    }
    if (!cut.empty()) {
      if (gap > 0) out += sep;
      out += cut;
    }
    break;
  }
  return out;
}

int segsWidth(const std::vector<seg>& pieces) {
  int w = 0;
  for (const auto& p : pieces) w += pieceWidth(p);
  return w;
}

int widthOf(std::string_view text) { return term::Width(text); }

std::string blank(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

lines fillLines(lines ls, int h) {
  ls.resize(static_cast<size_t>(std::max(0, h)));
  return ls;
}

std::string agoText(const std::string& age) {
  if (age == "now") return "just now";
  if (age == "-") return age;
  return age + " ago";
}

int clamp(int i, int n) {
  if (i < 0 || n <= 0) return 0;
  return i >= n ? n - 1 : i;
}

int windowFrom(int off, int cur, int shown, int n) {
  if (cur < off) off = cur;
  if (cur >= off + shown) off = cur - shown + 1;
  return std::clamp(off, 0, std::max(n - shown, 0));
}

bool printableASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

std::string hyperlinkID(std::string_view url) {
  uint32_t h = 2166136261u;
  for (unsigned char c : url) {
    h ^= c;
    h *= 16777619u;
  }
  std::string digits;
  do {
    digits += "0123456789abcdefghijklmnopqrstuvwxyz"[h % 36];
    h /= 36;
  } while (h != 0);
  std::reverse(digits.begin(), digits.end());
  return "id=nuvrel-" + digits;
}

bool linkSafe(std::string_view url) {
  return !url.empty() && std::all_of(url.begin(), url.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

std::string stripEscapes(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  term::ForEachRun(line, [](std::string_view) { return true; }, [&](std::string_view text) {
    out.append(text);
    return true;
  });
  return out;
}

std::string paintedExactly(std::string_view painted, int w) { return exactBytes(painted, w); }

lines paintedLines(std::vector<std::string> rows, int w) {
  lines out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(r.empty() ? styledLine() : styledLine::sized(std::move(r), w));
  return out;
}

std::string stripEscapes(const styledLine& line) { return stripEscapes(line.bytes()); }

styledLine Slice(const styledLine& line, int x0, int x1) {
  return styledLine::sized(Slice(std::string_view(line.bytes()), x0, x1), std::max(x1 - std::max(0, x0), 0));
}

std::string Slice(std::string_view line, int x0, int x1) {
  x0 = std::max(0, x0);
  std::string out;
  if (x1 <= x0) return out;
  int x = 0;
  auto keep = [&](std::string_view seq) {
    out.append(seq);
    return true;
  };
  term::ForEachStyledCluster(line, keep, [&](std::string_view c, int w) {
    int lo = std::max(x, x0), hi = std::min(x + w, x1);
    if (w == 0 ? (x >= x0 && x < x1) : (x >= x0 && x + w <= x1)) {
      out.append(c);
    } else if (hi > lo) {
      out.append(static_cast<size_t>(hi - lo), ' ');
    }
    x += w;
    return true;
  });
  if (x < x1) out.append(static_cast<size_t>(x1 - std::max(x, x0)), ' ');
  return out;
}

}  // namespace nuvrel::tui
