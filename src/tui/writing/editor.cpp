#include "tui/writing/editor.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include "base/strutil.hpp"
#include "term/width.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

constexpr int noLimitCap = 1 << 20;

bool isAltOrCtrl(const term::Key& k) { return (k.mod & (term::ModAlt | term::ModCtrl)) != 0; }

std::string join(const std::vector<std::string>& parts, size_t from, size_t to) {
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
std::string fitRow(const std::vector<std::pair<const term::Style*, std::string>>& segments, int w) {
  std::string line;
  for (const auto& [style, text] : segments) {
    if (!text.empty()) line += style->Render(text);
  }
  line = term::Truncate(line, w);
  return line + std::string(static_cast<size_t>(std::max(0, w - term::Width(line))), ' ');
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

std::string editor::text() const { return join(cl, 0, cl.size()); }

int editor::bytes() const {
  return std::accumulate(cl.begin(), cl.end(), 0, [](int n, const std::string& c) { return n + int(c.size()); });
}

bool editor::blank() const { return strutil::TrimSpace(text()).empty(); }

int editor::height(int w) const { return static_cast<int>(vlines(w - 1).size()); }

std::string editor::joined(int from, int to) const { return join(cl, size_t(from), size_t(to)); }

void editor::set(std::vector<std::string> clusters) {
  cl = std::move(clusters);
  wd.resize(cl.size());
  for (size_t i = 0; i < cl.size(); ++i) wd[i] = cl[i] == "\n" ? 0 : term::ClusterWidth(cl[i]);
}

std::string editor::prep(std::string_view s) const {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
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

void editor::setText(std::string_view s) {
  set(clustersOf(clean(prep(capInput(s, insertCap())))));
  cur = static_cast<int>(cl.size());
  want = -1;
  top = 0;
}

void editor::insert(std::string_view s) {
  if (!s.empty()) replace(cur, cur, s);
}

void editor::replace(int from, int to, std::string_view s) {
  const int n = static_cast<int>(cl.size());
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  const std::string prefix = joined(0, from), suffix = joined(to, n);
  std::string inserted = prep(capInput(s, insertCap()));
  std::string result = clean(prefix + inserted + suffix);
  if (max >= 1 && result.size() > size_t(max)) {
    // A deletion goes through whenever it does not lengthen the text, so a text over its limit
    // can still be shortened a cluster at a time.
    if (inserted.empty() && result.size() > size_t(bytes())) return;
    if (!inserted.empty()) {
      const std::vector<std::string> ins = clustersOf(inserted);
      auto withFirst = [&](size_t k) { return clean(prefix + join(ins, 0, k) + suffix); };
      size_t low = 0, high = ins.size();
      while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (withFirst(middle).size() <= size_t(max)) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      if (low == 0) return;
      inserted = join(ins, 0, low);
      result = clean(prefix + inserted + suffix);
    }
  }
  const int newCur = clusterCount(clean(prefix + inserted));
  set(clustersOf(result));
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

std::vector<vline> editor::vlines(int w) const {
  w = std::max(w, 2);
  std::vector<vline> out;
  const int n = static_cast<int>(cl.size());
  int start = 0, width = 0, brk = -1;  // brk: just after the line's last blank
  int i = 0;
  while (i < n) {
    if (cl[i] == "\n") {
      out.push_back({start, i, true});
      start = i + 1, width = 0, brk = -1;
      ++i;
      continue;
    }
    if (width + wd[i] <= w || i == start) {
      width += wd[i];
      if (cl[i] == " ") brk = i + 1;
      ++i;
      continue;
    }
    const int cut = brk >= 0 ? brk : i;
    out.push_back({start, cut, false});
    start = cut, width = 0, brk = -1;
    for (int j = cut; j < i; ++j) {
      width += wd[j];
      if (cl[j] == " ") brk = j + 1;
    }
  }
  out.push_back({start, n, false});
  return out;
}

int editor::lineOf(const std::vector<vline>& lines) const {
  for (size_t i = 0; i < lines.size(); ++i) {
    const vline& l = lines[i];
    const bool last = i + 1 == lines.size();
    if (l.start <= cur && (cur < l.end || (cur == l.end && (l.nl || last)))) return static_cast<int>(i);
  }
  return static_cast<int>(lines.size()) - 1;
}

int editor::colOf(const vline& line) const {
  return std::accumulate(wd.begin() + line.start, wd.begin() + std::max(cur, line.start), 0);
}

bool editor::moveVert(int w, int d) {
  const std::vector<vline> lines = vlines(w);
  const int from = lineOf(lines), target = from + d;
  if (target < 0 || target >= static_cast<int>(lines.size())) return false;
  if (want == -1) want = colOf(lines[size_t(from)]);
  const vline& t = lines[size_t(target)];
  const int last = lastIndex(t, target + 1 == static_cast<int>(lines.size()));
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
    const std::vector<vline> lines = vlines(w);
    const int li = lineOf(lines);
    const vline& l = lines[size_t(li)];
    cur = name == "home" || name == "ctrl+a" ? l.start : lastIndex(l, li + 1 == static_cast<int>(lines.size()));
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

std::vector<std::string> editor::view(int w, int h, bool focus, const editorLook& look) {
  if (h <= 0) return {};
  const std::vector<vline> lines = vlines(w - 1);
  const int li = lineOf(lines);
  const int count = static_cast<int>(lines.size());
  if (li < top) top = li;
  if (li >= top + h) top = li - h + 1;
  top = std::max(0, std::min(top, count - h));

  std::vector<std::string> out;
  for (int i = top; i < count && i < top + h; ++i) {
    const vline& l = lines[size_t(i)];
    std::vector<std::pair<const term::Style*, std::string>> segments;
    if (focus && i == li) {
      segments.emplace_back(&look.Text, joined(l.start, cur));
      if (cur < l.end) {
        segments.emplace_back(&look.Selected, cl[size_t(cur)]);
        segments.emplace_back(&look.Text, joined(cur + 1, l.end));
      } else {
        segments.emplace_back(&look.Accent, "_");
      }
    } else {
      segments.emplace_back(&look.Text, joined(l.start, l.end));
    }
    out.push_back(fitRow(segments, w));
  }
  while (static_cast<int>(out.size()) < h) out.emplace_back(static_cast<size_t>(std::max(w, 0)), ' ');
  return out;
}

}  // namespace nuvrel::tui
