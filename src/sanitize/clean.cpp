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
  Emitter emit(in, out);
  bool lastMarker = false;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x20 && b < 0x7F) {
      lastMarker = false;
      ++i;
      continue;
    }
    const utf8::Decoded d = utf8::DecodeAt(in, i);
    const char32_t cp = d.cp;
    const std::size_t next = i + d.len;
    if (isLineBreak(cp)) {
      switch (breaks) {
        case Breaks::keep:
          if (cp == '\t' || cp == '\n') {
            lastMarker = false;
          } else if (cp == 0x85 || (cp == '\r' && next < in.size() && in[next] == '\n')) {
            emit.drop(i, next);
          } else {
            emit.replace(i, next, "\n");
          }
          break;
        case Breaks::fold:
          emit.replace(i, next, lastMarker ? std::string_view() : std::string_view(&kBreakMarker, 1));
          lastMarker = markers = true;
          break;
        case Breaks::drop:
          emit.drop(i, next);
          break;
      }
    } else if (dropAlways(cp)) {
      emit.drop(i, next);
    } else {
      lastMarker = false;
    }
    i = next;
  }
  return emit.finish();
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

enum class Outcome { same, trimmedOnly, changed };

// One cleaning pass from in to out.
Outcome pass(std::string_view in, const Mode& mode, int maxCombining, Scratch& s, std::string& out) {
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
  out.assign(trimmed);
  if (changed) return Outcome::changed;
  return trimmed.size() == cur.size() ? Outcome::same : Outcome::trimmedOnly;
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
    const Outcome outcome = pass(cur, mode, maxCombining, scratch, next);
    if (outcome == Outcome::same) break;
    cur.swap(next);
    // Trimming alone cannot give a later pass anything to do: white space at the ends steers no
    // joiner, selector or mark (leading white space never takes marks), so this is the fixed point.
    if (outcome == Outcome::trimmedOnly) break;
  }
  return cur;
}

}  // namespace nuvrel::sanitize::detail
