#include "term/width.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace nuvrel::term {

namespace {

bool regionalIndicator(utf8proc_int32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool plainASCII(std::string_view s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// Walks the grapheme clusters of a text without escape sequences.
template <class F>
void clusters(std::string_view text, F&& fn) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto n = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_ssize_t i = 0, start = 0;
  utf8proc_int32_t prev = -1;
  utf8proc_int32_t state = 0;
  int sum = 0;
  int count = 0;
  bool emojiPresentation = false, firstRI = false, riPair = false;
  auto finish = [&](utf8proc_ssize_t end) {
    int w = std::min(sum, 2);
    if (emojiPresentation || riPair) w = 2;
    return fn(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), w);
  };
  while (i < n) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t len = utf8proc_iterate(p + i, n - i, &cp);
    if (len <= 0) {  // invalid byte: a cluster of its own, one replacement-sized cell
      cp = 0xFFFD;
      len = 1;
    }
    if (prev >= 0 && utf8proc_grapheme_break_stateful(prev, cp, &state)) {
      if (!finish(i)) return;
      start = i;
      sum = 0;
      count = 0;
      emojiPresentation = firstRI = riPair = false;
    }
    if (count == 0) firstRI = regionalIndicator(cp);
    if (count == 1 && firstRI && regionalIndicator(cp)) riPair = true;
    if (cp == 0xFE0F) emojiPresentation = true;
    sum += std::max(0, static_cast<int>(utf8proc_charwidth(cp)));
    ++count;
    prev = cp;
    i += len;
  }
  if (count > 0) finish(n);
}

}  // namespace

int ClusterWidth(std::string_view cluster) {
  int w = 0;
  clusters(cluster, [&](std::string_view, int cw) {
    w += cw;
    return true;
  });
  return w;
}

void ForEachCluster(std::string_view text, const std::function<bool(std::string_view, int)>& fn) { clusters(text, fn); }

size_t EscapeLength(std::string_view s) {
  if (s.empty() || s[0] != '\x1b') return 0;
  if (s.size() < 2) return 1;
  char c = s[1];
  if (c == '[') {
    size_t i = 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3f) ++i;
    return std::min(s.size(), i + 1);
  }
  if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

int Width(std::string_view text) {
  if (plainASCII(text)) return static_cast<int>(text.size());
  int best = 0, cur = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = EscapeLength(text.substr(i));
    if (e > 0) {
      i += e;
      continue;
    }
    size_t next = text.find_first_of("\x1b\n", i);
    if (next == std::string_view::npos) next = text.size();
    std::string_view run = text.substr(i, next - i);
    if (plainASCII(run)) {
      cur += static_cast<int>(run.size());
    } else {
      clusters(run, [&](std::string_view, int w) {
        cur += w;
        return true;
      });
    }
    i = next;
    if (i < text.size() && text[i] == '\n') {
      best = std::max(best, cur);
      cur = 0;
      ++i;
    }
  }
  return std::max(best, cur);
}

std::string Truncate(std::string_view line, int w) {
  if (w <= 0) w = 0;
  if (Width(line) <= w) return std::string(line);
  std::string out;
  out.reserve(line.size());
  int used = 0;
  bool full = false;
  size_t i = 0;
  while (i < line.size()) {
    size_t e = EscapeLength(line.substr(i));
    if (e > 0) {
      out.append(line.substr(i, e));
      i += e;
      continue;
    }
    size_t next = line.find('\x1b', i);
    if (next == std::string_view::npos) next = line.size();
    if (!full) {
      clusters(line.substr(i, next - i), [&](std::string_view c, int cw) {
        if (used + cw > w) {
          full = true;
          return false;
        }
        out.append(c);
        used += cw;
        return true;
      });
    }
    i = next;
  }
  return out;
}

}  // namespace nuvrel::term
