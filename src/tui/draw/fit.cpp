#include "tui/draw/fit.hpp"

#include <algorithm>
#include <cctype>

#include "base/strutil.hpp"
#include "term/utf8.hpp"
#include "term/width.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kBlank = " ";
constexpr std::string_view kEllipsis = "…";

bool controlStart(std::string_view cl) {
  char32_t cp = term::DecodeOneUTF8(cl).first;
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f);
}

struct rawCluster {
  std::string_view s;
  int w = 0;
  bool control;
};

template <class F>
void eachCluster(std::string_view text, F&& fn) {
  term::ForEachCluster(text, [&](std::string_view c, int w) {
    fn(rawCluster{c, w, controlStart(c)});
    return true;
  });
}

// The clusters of a text, their total width, and whether a control was replaced by a blank (only
// then can the joined clusters measure differently from their sum).
struct split {
  std::vector<cluster> cs;
  int sum = 0;
  bool replaced = false;
};

split splitText(std::string_view text) {
  split sp;
  sp.cs.reserve(text.size());
  eachCluster(text, [&](const rawCluster& c) {
    sp.replaced = sp.replaced || c.control;
    sp.cs.push_back(c.control ? cluster{kBlank, 1} : cluster{c.s, c.w});
    sp.sum += sp.cs.back().w;
  });
  return sp;
}

std::string join(const std::vector<cluster>& cs, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out.append(cs[i].s);
  return out;
}

int sum(const std::vector<cluster>& cs) {
  int w = 0;
  for (const auto& c : cs) w += c.w;
  return w;
}

// Printable ASCII is one cell a byte: the cluster walk is not needed.
std::string fitASCII(std::string_view text, int w, bool pad) {
  auto n = static_cast<int>(text.size());
  if (n <= w) {
    std::string out(text);
    if (pad) out.append(static_cast<size_t>(w - n), ' ');
    return out;
  }
  std::string out(text.substr(0, static_cast<size_t>(w - 1)));
  out += kEllipsis;
  return out;
}

void rstrip(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

std::vector<cluster> clusters(std::string_view text) { return splitText(text).cs; }

int cw(std::string_view text) { return term::Width(text); }

bool fitsClusters(const std::vector<cluster>& cs, int w) { return sum(cs) <= w; }

namespace {

// cut; with trustSum the clusters are the text's own, so their sum is the measured width.
std::pair<std::string, int> cutClusters(const std::vector<cluster>& cs, int w, bool ellipsis, bool trustSum) {
  std::string_view tail = ellipsis ? kEllipsis : std::string_view{};
  int e = ellipsis ? 1 : 0;
  size_t n = 0;
  int taken = 0;
  while (n < cs.size() && e + taken + cs[n].w <= w) taken += cs[n++].w;
  std::string out = join(cs, n) + std::string(tail);
  if (trustSum) return {out, taken + e};
  int got = cw(out);
  while (n > 0 && got > w) {
    --n;
    out = join(cs, n) + std::string(tail);
    got = cw(out);
  }
  return {out, got};
}

}  // namespace

std::pair<std::string, int> cut(const std::vector<cluster>& cs, int w, bool ellipsis) {
  return cutClusters(cs, w, ellipsis, false);
}

trimmed trimMeasured(std::string_view text, int w) {
  if (w < 1) return {};
  if (printableASCII(text)) {
    auto n = static_cast<int>(text.size());
    std::string t = fitASCII(text, w, false);
    std::string first = t.substr(0, t.empty() ? 0 : 1);
    std::string last = n <= w ? t.substr(t.empty() ? 0 : t.size() - 1) : std::string(kEllipsis);
    return {std::move(t), std::min(n, w), n, std::move(first), std::move(last)};
  }
  split sp = splitText(text);
  std::string joined = sp.replaced ? join(sp.cs, sp.cs.size()) : std::string(text);
  int jw = sp.replaced ? cw(joined) : sp.sum;
  if (jw <= w && sp.sum <= w) {
    std::string first(sp.cs.empty() ? "" : sp.cs.front().s), last(sp.cs.empty() ? "" : sp.cs.back().s);
    return {std::move(joined), jw, jw, std::move(first), std::move(last)};
  }
  auto [out, got] = cutClusters(sp.cs, w, true, !sp.replaced);
  std::string first = out.starts_with(kEllipsis) ? std::string(kEllipsis) : std::string(sp.cs.front().s);
  return {std::move(out), got, jw, std::move(first), std::string(kEllipsis)};
}

std::string Trim(std::string_view text, int w) { return trimMeasured(text, w).text; }

namespace {

constexpr std::string_view kDot = "\u00b7";

// The bytes and cells of the blanks and " · " that lead a text.
std::pair<size_t, int> fillerLead(std::string_view text) {
  size_t n = 0;
  int cells = 0;
  for (;; ++cells) {
    if (text.substr(n).starts_with(' ')) {
      n += 1;
    } else if (text.substr(n).starts_with(kDot)) {
      n += kDot.size();
    } else {
      return {n, cells};
    }
  }
}

}  // namespace

bool fillerOnly(std::string_view text) { return fillerLead(text).first == text.size(); }

namespace {

// The cells of letters and digits: what counts towards a readable part ("s/cp…" shows three of them).
int lettersIn(std::string_view s) {
  const auto marks = static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalnum(u) == 0;
  }));
  return cw(s) - marks;
}

// The blanks and " · " a cut part ends in, dropped: a cut between words ends on the word before it.
void dropTrailingFiller(std::string_view& own, int& cells) {
  for (;;) {
    if (own.ends_with(' ')) {
      own.remove_suffix(1);
    } else if (own.ends_with(kDot)) {
      own.remove_suffix(kDot.size());
    } else {
      return;
    }
    --cells;
  }
}

}  // namespace

trimmed trimReadable(std::string_view text, int w) {
  if (w < 1) return trimmed{{}, 0, cw(text), {}, {}};
  trimmed t = trimMeasured(text, w);
  if (t.full <= w) return t;
  std::string_view own = std::string_view(t.text).substr(0, t.text.size() - kEllipsis.size());
  int cells = t.w - 1;
  // A word cut inside itself keeps readableCells letters of its own, and a figure (a word with a
  // digit) is never cut: else the cut goes back to the word before it.
  // Where the rest of the word is only marks (a colon, a closing bracket), the cut is between words.
  const std::string_view rest = text.substr(std::min(own.size(), text.size()));
  const std::string_view restOfWord = rest.substr(0, rest.find(' '));
  const bool inWord = lettersIn(restOfWord) > 0 && !(rest.starts_with(kDot) || own.ends_with(' ') || own.ends_with(kDot));
  if (inWord) {
    const size_t from = std::min(own.find_last_of(' ') + 1, own.size());
    const std::string_view word = own.substr(from);
    const std::string_view whole = text.substr(from, text.find(' ', from) - from);
    if (lettersIn(word) < readableCells || std::ranges::any_of(whole, strutil::IsDigit)) {
      cells -= cw(word);
      own = own.substr(0, from);
    }
  }
  dropTrailingFiller(own, cells);
  const auto [leadBytes, leadCells] = fillerLead(own);
  if (leadBytes >= own.size() || lettersIn(own.substr(leadBytes)) < readableCells) return trimmed{{}, 0, t.full, {}, {}};
  std::string text2 = std::string(own) + std::string(kEllipsis);
  return trimmed{std::move(text2), cells + 1, t.full, std::move(t.first), std::string(kEllipsis)};
}

std::string readableTrim(std::string_view text, int w) { return trimReadable(text, w).text; }

std::string nameTrim(std::string_view name, int w) {
  if (cw(name) <= w) return std::string(name);
  return w > readableCells ? Trim(name, w) : std::string();
}

std::string Fit(std::string_view text, int w) {
  if (w <= 0) return "";
  if (printableASCII(text)) return fitASCII(text, w, true);
  split sp = splitText(text);
  const auto& cs = sp.cs;
  std::string joined = sp.replaced ? join(cs, cs.size()) : std::string(text);
  int jw = sp.replaced ? cw(joined) : sp.sum;
  if (jw <= w && sp.sum <= w) {
    joined.append(static_cast<size_t>(w - jw), ' ');
    if (!sp.replaced || cw(joined) == w) return joined;
  }
  auto [out, got] = cutClusters(cs, w, true, !sp.replaced);
  if (got <= w) out.append(static_cast<size_t>(w - got), ' ');
  if (!sp.replaced) return out;
  // Only where a joined text measures differently from its parts (some emoji sequences).
  for (size_t keep = cs.size(); cw(out) != w && keep > 0;) {
    --keep;
    std::vector<cluster> fewer(cs.begin(), cs.begin() + static_cast<std::ptrdiff_t>(keep));
    auto [t, tw] = cut(fewer, w, false);
    out = std::move(t);
    if (tw <= w) out.append(static_cast<size_t>(w - tw), ' ');
  }
  return cw(out) == w ? out : std::string(static_cast<size_t>(w), ' ');
}

namespace {

// The state of wrapping one line: finished lines, the line being built (width W), the word being
// gathered (width V) and the blanks typed before it (P).
struct wrapper {
  int w = 0;
  std::vector<std::string> lines;
  std::string cur;
  int W = 0;
  std::vector<rawCluster> word;
  int V = 0;
  int P = 0;

  void finishLine() {
    rstrip(cur);
    lines.push_back(std::move(cur));
    cur.clear();
    W = 0;
  }

  void put(std::string_view s, int sw) {
    cur.append(s);
    W += sw;
  }

  void flush() {
    if (word.empty()) return;
    if (W >= 1 && W + P + V <= w) {
      put(std::string(static_cast<size_t>(P), ' '), P);
    } else if (W == 0 && V + P <= w) {
      put(std::string(static_cast<size_t>(P), ' '), P);
    } else if (W > 0) {
      finishLine();
    }
    P = 0;
    if (W + V <= w) {
      for (const auto& c : word) put(c.s, c.w);
    } else {
      for (const auto& c : word) {
        std::string_view s = c.s;
        int cwid = c.w;
        if (cwid > w) {
          s = kEllipsis;
          cwid = 1;
        }
        if (W + cwid > w) finishLine();
        put(s, cwid);
      }
    }
    word.clear();
    V = 0;
  }
};

// One line (no line feed) wrapped to w cells.
std::vector<std::string> wrapLine(std::string_view line, int w) {
  wrapper st;
  st.w = w;
  eachCluster(line, [&](const rawCluster& c) {
    if (c.s == " ") {
      st.flush();
      st.P += 1;
    } else if (c.s == "\t") {
      st.flush();
      st.P += 4;
    } else if (!c.control) {
      st.word.push_back(c);
      st.V += c.w;
    }
  });
  st.flush();
  st.finishLine();
  return std::move(st.lines);
}

}  // namespace

std::string Wrap(std::string_view text, int w) {
  if (w <= 0) return "";
  std::string norm;
  norm.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    norm += text[i];
  }
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t nl = norm.find('\n', start);
    std::string_view line =
        std::string_view(norm).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    bool first = true;
    for (auto& l : wrapLine(line, w)) {
      if (!first || start > 0) out += '\n';
      first = false;
      out += cw(l) > w ? Trim(l, w) : l;
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::vector<std::string> WrapLines(std::string_view text, int w) {
  std::vector<std::string> out;
  if (w <= 0 || text.empty()) return out;
  const std::string wrapped = Wrap(text, w);
  for (size_t start = 0;;) {
    const size_t nl = wrapped.find('\n', start);
    out.push_back(wrapped.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

}  // namespace nuvrel::tui
