#include "tui/writing/editor.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "base/strutil.hpp"
#include "sanitize/clean.hpp"
#include "sanitize/utf8.hpp"
#include "term/utf8.hpp"
#include "term/width.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

constexpr int noLimitCap = 1 << 20;

bool isAltOrCtrl(const term::Key& k) { return (k.mod & (term::ModAlt | term::ModCtrl)) != 0; }

std::string joinRange(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += parts[i];
  return out;
}

int clusterCount(std::string_view text) {
  int n = 0;
  term::ForEachCluster(text, [&](std::string_view, int) {
    ++n;
    return true;
  });
  return n;
}

// Segments of one drawn line in their styles, cut or padded with blanks to exactly w cells.
styledLine fitRow(const std::vector<std::pair<const term::Style*, std::string>>& segments, int w) {
  std::string line;
  for (const auto& [style, text] : segments) {
    if (!text.empty()) line += style->Render(text);
  }
  line = term::Truncate(line, w);
  const int cells = term::Width(line);  // measured here: the padded line's cells are known
  return styledLine::sized(line + std::string(static_cast<size_t>(std::max(0, w - cells)), ' '), std::max(w, cells));
}

}  // namespace

std::vector<std::string> clustersOf(std::string_view text) {
  std::vector<std::string> out;
  out.reserve(text.size());
  term::ForEachCluster(text, [&](std::string_view c, int) {
    out.emplace_back(c);
    return true;
  });
  return out;
}

bool handleChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

int lastIndex(const vline& line, bool last) {
  return !line.nl && !last && line.end > line.start ? line.end - 1 : line.end;
}

editorLook lookOf(const Theme& th) { return {th.Text, th.Selected, th.Accent}; }

editor newEditor(edKind kind, int max) {
  editor e;
  e.kind = kind;
  e.max = max;
  return e;
}

std::string clusterText::span(size_t from, size_t to) const {
  std::string out;
  if (from >= to) return out;
  const size_t a = offset(from);
  out.reserve(offset(to) - a);
  text_.appendTo(out, a, offset(to));
  return out;
}

void clusterText::splice(size_t from, size_t to, std::string_view text, const std::vector<uint32_t>& ends) {
  const size_t a = offset(from), b = offset(to);
  text_.replace(a, b, text.data(), text.size());
  std::vector<uint32_t> placed(ends);
  for (auto& e : placed) e += static_cast<uint32_t>(a);
  ends_.replace(from, to, placed.data(), placed.size(), static_cast<uint32_t>(text_.size()));
}

void clusterText::assign(std::string text, std::vector<uint32_t> ends) {
  const auto total = static_cast<uint32_t>(text.size());
  text_.assign(std::move(text));
  ends_.assign(std::move(ends), total);
}

std::string editor::text() const { return cl.text(); }

int editor::bytes() const { return static_cast<int>(cl.bytes()); }

bool editor::blank() const { return strutil::TrimSpace(text()).empty(); }

int editor::height(int w) const {
  layOut(w - 1);
  return lineCount();
}

std::string editor::joined(int from, int to) const { return cl.span(size_t(from), size_t(to)); }

namespace {

// Where each cluster of a text ends, and its cells (0 for a newline).
void measure(std::string_view text, std::vector<uint32_t>& ends, std::vector<uint8_t>& widths) {
  // A cluster takes at least a byte: one allocation, never a doubling of a large vector.
  ends.reserve(ends.size() + text.size());
  widths.reserve(widths.size() + text.size());
  uint32_t at = 0;
  term::ForEachCluster(text, [&](std::string_view c, int w) {
    at += static_cast<uint32_t>(c.size());
    ends.push_back(at);
    widths.push_back(c == "\n" ? 0 : static_cast<uint8_t>(std::clamp(w, 0, 255)));
    return true;
  });
}

// A cluster that cleaning leaves alone whatever stands beside it: one printable ASCII character or
// newline, or one code point that takes cells (no mark, joiner, selector or control).
bool plainCluster(std::string_view c, int width) {
  if (c.size() == 1) return c[0] == '\n' || (c[0] >= 0x20 && c[0] < 0x7f);
  return width > 0 && term::DecodeOneUTF8(c).second == c.size();
}

// The most bytes cleaning the whole text never cuts: the sanitiser's cap holds the two bars around it too.
int uncutBytes(edKind kind) {
  return kind == edHandle ? std::numeric_limits<int>::max() : std::min(editLimits.BodyMax, editLimits.TitleMax) - 2;
}

}  // namespace

void editor::set(std::string text) {
  std::vector<uint32_t> ends;
  std::vector<uint8_t> widths;
  measure(text, ends, widths);
  cl.assign(std::move(text), std::move(ends));
  wd.assign(std::move(widths));
  laid_.w = 0;
}

// Whether cleaning leaves a text as it is. A large text is asked a stretch of lines at a time,
// each stretch with the line break before it, so the sanitiser's copies stay small: what it
// looks at around a character never reaches past a line break.
bool editor::stable(std::string_view text) const {
  constexpr size_t stretch = 1 << 16;
  while (!text.empty()) {
    size_t end = text.size() <= stretch ? text.size() : text.find('\n', stretch);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(0, end);
    if (clean(part) != part) return false;
    text.remove_prefix(end);
  }
  return true;
}

// An edit between plain neighbours changes nothing that cleaning looks at outside it: the text
// was clean, so only the inserted piece and its neighbours are cleaned and split again, and the
// work is in proportion to the edit. False when that does not hold; the caller takes the long way.
bool editor::spliceLocal(int from, int to, std::string& inserted) {
  const int n = static_cast<int>(cl.size());
  auto neighbour = [&](int i, std::string_view& out) {
    if (i < 0 || i >= n) return true;
    out = cl[size_t(i)];
    return plainCluster(out, wd[size_t(i)]);
  };
  std::string_view before, after;
  if (!neighbour(from - 1, before) || !neighbour(to, after)) return false;
  size_t removed = 0;
  for (int i = from; i < to; ++i) {
    if (!plainCluster(cl[size_t(i)], wd[size_t(i)])) return false;
    removed += cl[size_t(i)].size();
  }
  // A deletion goes through even over the limit (it does not lengthen the text): only the cap holds it.
  const int cap = inserted.empty() ? uncutBytes(kind) : localCap();
  if (cl.bytes() - removed + inserted.size() > size_t(cap)) return false;
  std::vector<uint32_t> ends;
  std::vector<uint8_t> widths;
  // ASCII neighbours stay apart whatever a deletion brings together; others (regional indicators,
  // Hangul jamo) may join, so they are cleaned and split with it.
  if (!inserted.empty() || before.size() > 1 || after.size() > 1) {
    std::string window;
    if (!before.empty() || !after.empty()) {
      window.reserve(before.size() + inserted.size() + after.size());
      window.append(before).append(inserted).append(after);
    }
    const std::string_view all = window.empty() ? std::string_view(inserted) : window;
    if (!stable(all)) return false;
    measure(all, ends, widths);
    // The neighbours must stay clusters of their own.
    if (!before.empty() && (ends.empty() || ends.front() != before.size())) return false;
    if (!after.empty() && (ends.size() >= 2 ? ends[ends.size() - 2] : 0) != all.size() - after.size()) return false;
    if (!after.empty()) ends.pop_back(), widths.pop_back();
    if (!before.empty()) {
      ends.erase(ends.begin());
      widths.erase(widths.begin());
      for (auto& e : ends) e -= static_cast<uint32_t>(before.size());
    }
  }
  const int added = static_cast<int>(ends.size());
  if (n == 0) {
    cl.assign(std::move(inserted), std::move(ends));
    wd.assign(std::move(widths));
    laid_.w = 0;
  } else {
    splice(from, to, inserted, ends, widths);
  }
  cur = from + added;
  want = -1;
  return true;
}

// Clusters [from, to) of a text that is not empty become `text`, measured as `ends` and `widths`, and
// the lines about them are laid out again.
void editor::splice(int from, int to, std::string_view text, const std::vector<uint32_t>& ends,
                    const std::vector<uint8_t>& widths) {
  cl.splice(size_t(from), size_t(to), text, ends);
  wd.replace(size_t(from), size_t(to), widths.data(), widths.size());
  relayOut(from, to, static_cast<int>(ends.size()));
}

// The clusters [first, last) an edit of [from, to) is cleaned with: from the nearest cluster before it
// that nothing cleaning does looks past, to the nearest one after it, both kept in. A lone printable
// ASCII character is kept whatever stands before it and starts marks, joiners, selectors and folded
// line breaks afresh; in a body, so does a line break. So what lies outside stays as it is, and an
// edit costs the stretch about it. The whole text where the sanitiser's cap could cut it, and for a
// handle, whose cleaning looks at nothing around.
std::pair<int, int> editor::cleanWindow(int from, int to, size_t inserted) const {
  const int n = static_cast<int>(cl.size());
  const size_t kept = cl.bytes() - cl.bytes(size_t(from), size_t(to));
  if (kind == edHandle || kept + inserted > size_t(uncutBytes(kind))) return {0, n};
  auto wall = [&](int i) {
    const std::string_view c = cl[size_t(i)];
    return c.size() == 1 && ((c[0] >= 0x20 && c[0] < 0x7f) || (kind == edMulti && c[0] == '\n'));
  };
  int first = from - 1, last = to;
  while (first > 0 && !wall(first)) --first;
  while (last < n && !wall(last)) ++last;
  return {std::max(first, 0), std::min(last + 1, n)};
}

// What cleaning does to a piece without looking past it is done to the piece on its own: invalid
// bytes, escape sequences and control bytes. An escape sequence left unfinished at the end of a paste
// would otherwise take the text after the cursor with it when the whole text is cleaned; and a
// piece without them is mostly clean, so the edit is cleaned around itself.
std::string editor::prep(std::string_view s) const {
  std::string own, stripped;
  if (kind != edHandle) {
    if (!sanitize::utf8::Valid(s)) s = own = sanitize::utf8::Repair(s);
    if (sanitize::detail::StripEscapes(s, stripped)) s = own = std::move(stripped);
  }
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (kind != edHandle && ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7f)) continue;
    if (kind == edMulti && c == '\t') {
      out += "    ";
    } else if (kind != edHandle || handleChar(c)) {
      out += c;
    }
  }
  return out;
}

// The sanitiser trims blanks at both ends; the bars around the text keep the ones being typed.
std::string editor::clean(std::string_view s) const {
  if (kind == edHandle) return std::string(s);
  const auto field = kind == edLine ? sanitize::Field::title : sanitize::Field::body;
  std::string out = sanitize::Render("|" + std::string(s) + "|", field, editLimits);
  if (out.starts_with('|')) out.erase(0, 1);
  if (out.ends_with('|')) out.pop_back();
  return out;
}

int editor::insertCap() const { return max >= 1 ? max + 64 : noLimitCap; }

// The most bytes an edit made around itself may leave: past them, cleaning the whole text might
// cut it, or the limit refuses part of an insertion, so the long way decides.
int editor::localCap() const { return max >= 1 ? std::min(max, uncutBytes(kind)) : uncutBytes(kind); }

void editor::setText(std::string_view s) {
  set(clean(prep(capInput(s, insertCap()))));
  cur = static_cast<int>(cl.size());
  want = -1;
  top.edit() = 0;
}

void editor::insert(std::string_view s) {
  if (!s.empty()) replace(cur, cur, s);
}

void editor::replace(int from, int to, std::string_view s) {
  const int n = static_cast<int>(cl.size());
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  std::string inserted = prep(capInput(s, insertCap()));
  if (spliceLocal(from, to, inserted)) return;
  const auto [first, last] = cleanWindow(from, to, inserted.size());
  const std::string pre(joined(first, from)), post(joined(to, last));
  const size_t outside = cl.bytes() - cl.bytes(size_t(first), size_t(last));
  std::string result = clean(pre + inserted + post);
  if (max >= 1 && outside + result.size() > size_t(max)) {
    // A deletion goes through whenever it does not lengthen the text, so a text over its limit
    // can still be shortened a cluster at a time.
    if (inserted.empty() && outside + result.size() > size_t(bytes())) return;
    if (!inserted.empty()) {
      const std::vector<std::string> ins = clustersOf(inserted);
      auto withFirst = [&](size_t k) { return clean(pre + joinRange(ins, 0, k) + post); };
      size_t low = 0, high = ins.size();
      while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (outside + withFirst(middle).size() <= size_t(max)) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      if (low == 0) return;
      inserted = joinRange(ins, 0, low);
      result = clean(pre + inserted + post);
    }
  }
  const int newCur = first + clusterCount(clean(pre + inserted));
  if (first == 0 && last == n) {
    set(std::move(result));
  } else {
    std::vector<uint32_t> ends;
    std::vector<uint8_t> widths;
    measure(result, ends, widths);
    splice(first, last, result, ends, widths);
  }
  cur = std::min(newCur, static_cast<int>(cl.size()));
  want = -1;
}

void editor::deleteWord() {
  int i = cur;
  while (i > 0 && cl[i - 1] == " ") --i;
  while (i > 0 && cl[i - 1] != " " && cl[i - 1] != "\n") --i;
  if (i != cur) replace(i, cur, "");
}

void editor::backspace() {
  if (cur > 0) replace(cur - 1, cur, "");
}

void editor::deleteFwd() {
  if (cur < static_cast<int>(cl.size())) replace(cur, cur + 1, "");
}

// The visual line that starts at `start`. What a line holds depends on nothing before its start:
// a line broken at its last blank hands the clusters after it to the next line, which takes them
// all again as a line starting there would.
vline editor::lineFrom(int start, int w) const {
  const int n = static_cast<int>(cl.size());
  int width = 0, brk = -1;  // brk: just after the line's last blank
  for (int i = start; i < n; ++i) {
    const int cells = wd[size_t(i)];
    if (cells == 0 && cl[size_t(i)] == "\n") return {start, i, true};
    if (width + cells <= w || i == start) {
      width += cells;
      if (cells == 1 && cl[size_t(i)] == " ") brk = i + 1;
      continue;
    }
    return {start, brk >= 0 ? brk : i, false};
  }
  return {start, n, false};
}

std::vector<vline> editor::vlines(int w) const {
  w = std::max(w, 2);
  std::vector<vline> out;
  for (int start = 0;;) {
    out.push_back(lineFrom(start, w));
    const vline& l = out.back();
    if (!l.nl && l.end == static_cast<int>(cl.size())) return out;
    start = l.nl ? l.end + 1 : l.end;
  }
}

void editor::layOut(int w) const {
  w = std::max(w, 2);
  if (laid_.w == w) return;
  std::vector<uint32_t> starts;
  for (const vline& l : vlines(w)) starts.push_back(static_cast<uint32_t>(l.start));
  laid_.starts.assign(std::move(starts), static_cast<uint32_t>(cl.size()));
  laid_.w = w;
}

// After clusters [from, to) became `added` others: the lines before the one two above the edit's
// stay (a line depends on its clusters and the one that overflows it, which at the farthest starts
// the line after next), and from there the lines are laid out again until one starts after the
// edit where a line started before it; every line from there on is the old one, moved.
void editor::relayOut(int from, int to, int added) {
  if (laid_.w == 0) return;
  auto& starts = laid_.starts;
  const int n = static_cast<int>(cl.size()), count = static_cast<int>(starts.size());
  const int delta = added - (to - from);
  const auto firstAfter = [&](int lo, long pos) {  // the first old line at or after lo starting at pos or later
    int hi = count;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (long(starts[size_t(mid)]) < pos) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  };
  const int edited = firstAfter(0, long(from) + 1) - 1;  // the last line starting at or before the edit
  const int kept = std::max(edited - 2, 0);
  std::vector<uint32_t> fresh;
  int next = count;  // the first old line that stands again
  for (int start = int(starts[size_t(kept)]);;) {
    const vline l = lineFrom(start, laid_.w);
    if (!l.nl && l.end == n) break;
    start = l.nl ? l.end + 1 : l.end;
    if (start >= from + added) {
      const int old = firstAfter(kept + 1, long(start) - delta);
      if (old < count && long(starts[size_t(old)]) == long(start) - delta) {
        next = old;
        break;
      }
    }
    fresh.push_back(static_cast<uint32_t>(start));
  }
  starts.replace(size_t(kept) + 1, size_t(next), fresh.data(), fresh.size(), static_cast<uint32_t>(n));
}

int editor::lineCount() const { return static_cast<int>(laid_.starts.size()); }

// Line i of the laid-out lines: it ends where the next starts, or before the newline there.
vline editor::lineNo(int i) const {
  const int start = static_cast<int>(laid_.starts[size_t(i)]);
  if (i + 1 == lineCount()) return {start, static_cast<int>(cl.size()), false};
  const int next = static_cast<int>(laid_.starts[size_t(i) + 1]);
  const bool nl = cl[size_t(next) - 1] == "\n";
  return {start, nl ? next - 1 : next, nl};
}

// The cursor's line is the last one starting at or before it: a cursor at the end of a soft-wrapped
// line stands at the next one's start.
int editor::cursorLine() const {
  int lo = 0, hi = lineCount();
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (static_cast<int>(laid_.starts[size_t(mid)]) <= cur) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int editor::colOf(const vline& line) const {
  int col = 0;
  for (int i = line.start; i < std::max(cur, line.start); ++i) col += wd[size_t(i)];
  return col;
}

bool editor::moveVert(int w, int d) {
  layOut(w);
  const int from = cursorLine(), target = from + d;
  if (target < 0 || target >= lineCount()) return false;
  if (want == -1) want = colOf(lineNo(from));
  const vline t = lineNo(target);
  const int last = lastIndex(t, target + 1 == lineCount());
  int pos = t.start, run = 0;
  while (pos < last) {
    run += wd[size_t(pos)];
    if (run > want) break;
    ++pos;
  }
  cur = pos;
  return true;
}

bool editor::key(const term::Key& k, int w) {
  const std::string name = k.String();
  const int n = static_cast<int>(cl.size());
  if (name == "up" || name == "ctrl+p") {
    if (!moveVert(w, -1)) cur = 0;
    return true;
  }
  if (name == "down" || name == "ctrl+n") {
    if (!moveVert(w, 1)) cur = n;
    return true;
  }
  if (name == "enter" && kind != edMulti) return false;
  want = -1;
  if (name == "left" || name == "ctrl+b") {
    cur = std::max(cur - 1, 0);
  } else if (name == "right" || name == "ctrl+f") {
    cur = std::min(cur + 1, n);
  } else if (name == "home" || name == "ctrl+a" || name == "end" || name == "ctrl+e") {
    layOut(w);
    const int li = cursorLine();
    const vline l = lineNo(li);
    cur = name == "home" || name == "ctrl+a" ? l.start : lastIndex(l, li + 1 == lineCount());
  } else if (name == "enter") {
    insert("\n");
  } else if (name == "backspace" || name == "ctrl+h") {
    backspace();
  } else if (name == "delete" || name == "ctrl+d") {
    deleteFwd();
  } else if (name == "ctrl+w" || name == "alt+backspace") {
    deleteWord();
  } else if (!k.text.empty() && !isAltOrCtrl(k)) {
    insert(k.text);
  } else {
    return false;
  }
  return true;
}

int editor::viewTop(int w, int h) const {
  layOut(w - 1);
  const int li = cursorLine();
  int from = *top;
  if (li < from) from = li;
  if (li >= from + h) from = li - h + 1;
  return std::max(0, std::min(from, lineCount() - h));
}

std::string editor::more(int w, int h) const {
  if (h <= 0) return {};
  return moreMark(viewTop(w, h), std::max(height(w) - h, 0));
}

lines editor::view(const drawCtx& dc, int w, int h, bool focus, const editorLook& look) const {
  return draw(top.in(dc), w, h, focus, look);
}

lines editor::draw(int& top, int w, int h, bool focus, const editorLook& look) const {
  if (h <= 0) return {};
  top = viewTop(w, h);
  const int li = cursorLine();
  const int count = lineCount();

  lines out;
  for (int i = top; i < count && i < top + h; ++i) {
    const vline l = lineNo(i);
    std::vector<std::pair<const term::Style*, std::string>> segments;
    if (focus && i == li) {
      segments.emplace_back(&look.Text, joined(l.start, cur));
      if (cur < l.end) {
        segments.emplace_back(&look.Selected, std::string(cl[size_t(cur)]));
        segments.emplace_back(&look.Text, joined(cur + 1, l.end));
      } else {
        segments.emplace_back(&look.Accent, "_");
      }
    } else {
      segments.emplace_back(&look.Text, joined(l.start, l.end));
    }
    out.push_back(fitRow(segments, w));
  }
  while (static_cast<int>(out.size()) < h) out.push_back(blankLine(std::max(w, 0)));
  return out;
}

}  // namespace nuvrel::tui
