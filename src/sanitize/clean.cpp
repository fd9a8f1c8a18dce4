#include "sanitize/clean.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::sanitize::detail {
namespace {

using Breaks = Mode::Breaks;

// Stands for a run of line breaks in a title or blurb until the neighbours decide its fate. Every C0
// control is dropped before markers appear, so the byte cannot be mistaken for text.
constexpr char kBreakMarker = 0x01;

constexpr int kMaxPasses = 64;

bool isLineBreak(char32_t cp) {
  return cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

bool dropAlways(char32_t cp) {
  if (cp < 0x80) return cp < 0x20 || cp == 0x7F;
  return (unicode::Lookup(cp) & unicode::kDrop) != 0;
}

// Line breaks by kind, always-dropped characters out. Sets `markers` when a marker was written.
bool walk(std::string_view in, Breaks breaks, std::string& out, bool& markers) {
  out.clear();
  out.reserve(in.size());
  bool changed = false;
  bool lastMarker = false;
  std::size_t i = 0;
  while (i < in.size()) {
    const utf8::Decoded d = utf8::DecodeAt(in, i);
    const char32_t cp = d.cp;
    const std::size_t next = i + d.len;
    if (isLineBreak(cp)) {
      switch (breaks) {
        case Breaks::keep:
          if (cp == '\t' || cp == '\n') {
            out.push_back(static_cast<char>(cp));
            lastMarker = false;
            break;
          }
          changed = true;
          if (cp == 0x85 || (cp == '\r' && next < in.size() && in[next] == '\n')) break;
          out.push_back('\n');
          break;
        case Breaks::fold:
          changed = true;
          if (!lastMarker) out.push_back(kBreakMarker);
          lastMarker = markers = true;
          break;
        case Breaks::drop:
          changed = true;
          break;
      }
    } else if (dropAlways(cp)) {
      changed = true;
    } else {
      out.append(in.substr(i, d.len));
      lastMarker = false;
    }
    i = next;
  }
  return changed;
}

bool whiteAt(std::string_view s, std::size_t i) { return unicode::IsWhiteSpace(utf8::DecodeAt(s, i).cp); }

// Each break marker becomes one space, or nothing where white space already stands beside it.
void resolveBreaks(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != kBreakMarker) {
      const unsigned len = utf8::DecodeAt(in, i).len;
      out.append(in.substr(i, len));
      i += len;
      continue;
    }
    ++i;
    const bool lastWhite = !out.empty() && whiteAt(out, utf8::PrevStart(out, out.size()));
    const bool nextWhite = i < in.size() && in[i] != kBreakMarker && whiteAt(in, i);
    if (lastWhite && nextWhite) {
      i += utf8::DecodeAt(in, i).len;
    } else if (!lastWhite && !nextWhite) {
      out.push_back(' ');
    }
  }
}

std::string_view trim(std::string_view s, bool start) {
  while (!s.empty()) {
    const std::size_t last = utf8::PrevStart(s, s.size());
    if (!whiteAt(s, last)) break;
    s = s.substr(0, last);
  }
  while (start && !s.empty()) {
    const utf8::Decoded d = utf8::DecodeAt(s, 0);
    if (!unicode::IsWhiteSpace(d.cp)) break;
    s.remove_prefix(d.len);
  }
  return s;
}

struct Scratch {
  std::string stripped, walked, broken, resolved;
};

// One cleaning pass from in to out; returns whether it changed anything.
bool pass(std::string_view in, const Mode& mode, int maxCombining, Scratch& s, std::string& out) {
  std::string_view cur = in;
  bool changed = false;
  if (StripEscapes(cur, s.stripped)) {
    cur = s.stripped;
    changed = true;
  }
  bool markers = false;
  changed |= walk(cur, mode.breaks, s.walked, markers);
  cur = s.walked;
  if (markers) {
    resolveBreaks(cur, s.broken);
    cur = s.broken;
  }
  changed |= Resolve(cur, mode, maxCombining, s.resolved);
  cur = s.resolved;
  const std::string_view trimmed = trim(cur, mode.trimStart);
  changed |= trimmed.size() != cur.size();
  out.assign(trimmed);
  return changed;
}

}  // namespace

Mode ModeOf(Field kind) {
  switch (kind) {
    case Field::title:
    case Field::blurb:
      return {Breaks::fold, true, true};
    case Field::tag:
      return {Breaks::drop, false, true};
    default:  // body, and any value outside the named kinds, which also takes the body's cap
      return {Breaks::keep, true, false};
  }
}

std::string Clean(std::string_view text, Field kind, int maxCombining) {
  const Mode mode = ModeOf(kind);
  thread_local Scratch scratch;
  std::string cur(text);
  std::string next;
  for (int k = 0; k < kMaxPasses; ++k) {
    if (!pass(cur, mode, maxCombining, scratch, next)) break;
    cur.swap(next);
  }
  return cur;
}

}  // namespace nuvrel::sanitize::detail
