/*
 * Measures and cuts terminal text in cells. A styled line is first split into escape sequences and
 * runs of text, and each run is then walked grapheme cluster by cluster, with every cluster's
 * width derived from its code points and the width mode. Code point widths come from a shared
 * table whose blocks are filled on demand under a lock. Calls without a mode argument read the
 * process-wide one, and plain ASCII takes shortcuts that skip the cluster walk.
 */
#include "term/width.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "term/safe_walk.hpp"

namespace nuvrel::term {

// The header's table, filled a block at a time.
void walk::CodePointTable::fill(size_t block) {
  std::lock_guard lk(mu_);
  // Another thread may have filled the block while this one waited for the lock. Relaxed is enough
  // here because the mutex already orders the two.
  if (filled_[block].load(std::memory_order_relaxed)) return;
  for (size_t k = 0; k < (size_t{1} << kBlockBits); ++k) {
    auto cp = static_cast<utf8proc_int32_t>((block << kBlockBits) | k);
    int w = std::clamp(static_cast<int>(utf8proc_charwidth(cp)), 0, 2);
    // Two characters of this class have a cluster break between them, which lets the walk skip the
    // break function for such pairs.
    bool plain = utf8proc_get_property(cp)->boundclass == UTF8PROC_BOUNDCLASS_OTHER;
    table_[static_cast<size_t>(cp)] = static_cast<uint8_t>(w | (plain ? kPlain : 0));
  }
  // Set after the whole block is written, with release order, so a thread that sees the flag
  // through an acquire load also sees the entries.
  filled_[block].store(true, std::memory_order_release);
}

walk::CodePointTable walk::gCodePoints;

namespace {

using walk::gCodePoints;
using walk::kPlain;
using walk::kWidthMask;

// The length of the valid UTF-8 character of two bytes or more at the start of s, or 0.
size_t validUTF8(std::string_view s) {
  int32_t cp = 0;
  return walk::decodeValid(s, cp);
}

// The code point of a valid UTF-8 character of len bytes.
int32_t decodeUTF8(const unsigned char* p, size_t len) {
  // Indexed by length, which must be 1 to 4; slot 0 is a filler. The mask strips the length bits
  // from the lead byte.
  static constexpr std::array<int32_t, 5> kLeadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
  int32_t cp = p[0] & kLeadMask[len];
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[k] & 0x3F);
  return cp;
}

std::atomic<WidthMode> gMode{WidthMode::Grapheme};

// A flag is written as two of these in a row.
bool regionalIndicator(utf8proc_int32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool plainASCII(std::string_view s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// A cluster's width in a mode, from the sum of its code points' widths and what it holds.
int measured(int sum, bool emojiPresentation, bool riPair, WidthMode mode) {
  // CodePoint mode has no upper limit: three two-cell emoji joined into one cluster count 6 here
  // and 2 in Grapheme mode.
  if (mode == WidthMode::CodePoint) return sum;
  return emojiPresentation || riPair ? 2 : std::min(sum, 2);
}

// Walks the grapheme clusters of a text without escape sequences; false when fn stopped it.
// Valid: the text is known to be valid UTF-8 (MakeSafeLine checked it).
template <bool Valid = false, class F>
bool clusters(std::string_view text, WidthMode mode, F&& fn) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto n = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_ssize_t i = 0, start = 0;
  // Negative means there is no character before, so the first one never asks for a break.
  utf8proc_int32_t prev = -1;
  bool prevPlain = false;
  utf8proc_int32_t state = 0;
  int sum = 0;
  int count = 0;
  bool emojiPresentation = false, firstRI = false, riPair = false;
  auto finish = [&](utf8proc_ssize_t end) {
    return fn(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
              measured(sum, emojiPresentation, riPair, mode));
  };
  while (i < n) {
    utf8proc_int32_t cp = p[i];
    utf8proc_ssize_t len = 1;
    bool brk = false;
    bool plain = false;
    int cw = 0;
    if (cp < 0x80) {
      plain = cp >= 0x20 && cp < 0x7f;
      cw = plain ? 1 : 0;
    } else {
      // With Valid set the lead byte alone decides the length, so invalid input could run past the
      // end of the text. Otherwise the sequence is checked and 0 means it is broken.
      len = static_cast<utf8proc_ssize_t>(Valid ? LeadLength(p[i]) : validUTF8(text.substr(static_cast<size_t>(i))));
      if (len == 0) {  // invalid byte: a cluster of its own, one replacement-sized cell
        cp = 0xFFFD;
        len = 1;
      } else {
        cp = decodeUTF8(p + i, static_cast<size_t>(len));
      }
      uint8_t info = gCodePoints.info(cp);
      plain = (info & kPlain) != 0;
      cw = info & kWidthMask;
    }
    if (prev >= 0) {
      // Two plain characters never join; the break state then starts afresh.
      if (prevPlain && plain) {
        brk = true;
        state = 0;
      } else {
        // The state carries what a single pair cannot show, such as how regional indicators pair
        // up, so the pairs have to be passed in order.
        brk = utf8proc_grapheme_break_stateful(prev, cp, &state);
      }
    }
    if (brk) {
      // Must come before the resets below: it reports the cluster from start to i with the sums
      // gathered so far. The current character then opens the next cluster.
      if (!finish(i)) return false;
      start = i;
      sum = 0;
      count = 0;
      emojiPresentation = firstRI = riPair = false;
    }
    if (cp >= 0x80) {
      // Only the first two code points count towards a flag, so the pair is two cells wide
      // whatever the sum of its parts.
      if (count == 0) firstRI = regionalIndicator(cp);
      if (count == 1 && firstRI && regionalIndicator(cp)) riPair = true;
      // Alone (its base before a sequence) it presents nothing: it joins the cell before as a mark does.
      if (cp == 0xFE0F && sum > 0) emojiPresentation = true;
    }
    sum += cw;
    ++count;
    prev = cp;
    prevPlain = plain;
    i += len;
  }
  // The last cluster has no break after it and is reported here. Empty text reports nothing and
  // returns true.
  if (count > 0) return finish(n);
  return true;
}

// The one walk over a styled line: escape sequences whole, and the runs of text between them.
template <class Esc, class Text>
void runs(std::string_view line, Esc&& escape, Text&& text) {
  size_t i = 0;
  while (i < line.size()) {
    if (size_t e = EscapeLength(line.substr(i)); e > 0) {
      if (!escape(line.substr(i, e))) return;
      i += e;
      continue;
    }
    // The byte at i is not ESC here, since EscapeLength returns at least 1 for one. The run is
    // therefore never empty and the loop moves on.
    size_t next = line.find('\x1b', i);
    if (next == std::string_view::npos) next = line.size();
    if (!text(line.substr(i, next - i))) return;
    i = next;
  }
}

// An OSC 8 hyperlink of printable ASCII.
bool keptLink(std::string_view seq) {
  if (!seq.starts_with("\x1b]8;")) return false;
  size_t tail = seq.ends_with('\a') ? 1 : seq.ends_with("\x1b\\") ? 2 : 0;
  if (tail == 0) return false;
  return std::all_of(seq.begin() + 4, seq.end() - static_cast<ptrdiff_t>(tail),
                     [](char c) { return c >= 0x20 && c <= 0x7e; });
}

}  // namespace

int walk::codePointWidth(std::string_view c, WidthMode mode) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(c.data());
  // The view must hold exactly one valid character, as its size selects the lead mask.
  const utf8proc_int32_t cp = decodeUTF8(p, c.size());
  const int w = cp < 0x80 ? (cp >= 0x20 && cp < 0x7f ? 1 : 0) : gCodePoints.info(cp) & kWidthMask;
  return measured(w, false, false, mode);  // a VS16 alone presents nothing
}

// Counts one-cell characters from the start that surely stand alone, up to `cells`, and returns
// the bytes they take. A character is counted only once its successor is known to be plain or
// absent: for "abe" followed by a combining accent the result is 2 bytes and a count of 2, leaving
// the e for the cluster walk. The text must be valid UTF-8, because lengths come from lead bytes.
size_t walk::plainRun(std::string_view text, int cells, int& count) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  // The table's byte for the character at i: printable ASCII is plain and one cell.
  auto infoAt = [&](size_t i, size_t len) -> uint8_t {
    const utf8proc_int32_t cp = decodeUTF8(p + i, len);
    if (cp < 0x80) return cp >= 0x20 && cp < 0x7f ? kPlain | 1 : 0;
    return gCodePoints.info(cp);
  };
  count = 0;
  size_t i = 0;
  size_t len = text.empty() ? 0 : LeadLength(p[0]);
  uint8_t info = text.empty() ? 0 : infoAt(0, len);
  while (i < text.size() && count < cells && (info & kPlain) != 0 && (info & kWidthMask) == 1) {
    const size_t next = i + len;
    if (next < text.size()) {
      len = LeadLength(p[next]);
      // Looked up once and kept for the next round, where it serves as the current character's
      // entry.
      info = infoAt(next, len);
      if ((info & kPlain) == 0) break;  // it may join the character before
    }
    ++count;
    i = next;
  }
  return i;
}

bool walk::validClusters(std::string_view text, WidthMode mode, FunctionRef<bool(std::string_view, int)> fn) {
  return clusters<true>(text, mode, fn);
}

std::pair<size_t, bool> walk::otherEscapeAt(std::string_view s) {
  // Without an escape at the start the length is 0, and the empty view that follows is no link.
  const size_t e = EscapeLength(s);
  return {e, keptLink(s.substr(0, e))};
}

WidthMode CurrentWidthMode() { return gMode.load(std::memory_order_relaxed); }
void SetWidthMode(WidthMode mode) { gMode.store(mode, std::memory_order_relaxed); }

int ClusterWidth(std::string_view cluster) { return ClusterWidth(cluster, CurrentWidthMode()); }

// Adds up every cluster found, so a string of several clusters gives their total.
int ClusterWidth(std::string_view cluster, WidthMode mode) {
  int w = 0;
  clusters(cluster, mode, [&](std::string_view, int cw) {
    w += cw;
    return true;
  });
  return w;
}

void ForEachCluster(std::string_view text, const std::function<bool(std::string_view, int)>& fn) {
  clusters(text, CurrentWidthMode(), fn);
}

void ForEachCluster(std::string_view text, WidthMode mode, const std::function<bool(std::string_view, int)>& fn) {
  clusters(text, mode, fn);
}

// Returns how many bytes the escape sequence at the start takes, or 0 if there is none. An
// unfinished sequence takes what is left, so the result never exceeds the input and a caller can
// always skip by it.
size_t EscapeLength(std::string_view s) {
  if (s.empty() || s[0] != '\x1b') return 0;
  if (s.size() < 2) return 1;
  char c = s[1];
  if (c == '[') {
    // Skips parameter and intermediate bytes, then counts one final byte: "\x1b[31m" stops at
    // index 4 and gives 5. The min covers a sequence cut off before its final byte.
    size_t i = 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3f) ++i;
    return std::min(s.size(), i + 1);
  }
  // These openers start a string that runs to BEL or ESC \. Without either, all the remaining text
  // belongs to the sequence and has no width.
  if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

int Width(std::string_view text) { return Width(text, CurrentWidthMode()); }

// Gives the width of the widest line, not the total. Escape sequences count as nothing, but they
// split a line into several runs, so `cur` carries over from run to run and is reset only at a
// newline.
int Width(std::string_view text, WidthMode mode) {
  if (plainASCII(text)) return static_cast<int>(text.size());
  int best = 0, cur = 0;
  auto measure = [&](std::string_view run) {
    if (plainASCII(run)) {
      cur += static_cast<int>(run.size());
      return;
    }
    clusters(run, mode, [&](std::string_view, int w) {
      cur += w;
      return true;
    });
  };
  runs(text, [](std::string_view) { return true; }, [&](std::string_view run) {
    for (size_t nl = run.find('\n'); nl != std::string_view::npos; nl = run.find('\n')) {
      measure(run.substr(0, nl));
      best = std::max(best, cur);
      cur = 0;
      run.remove_prefix(nl + 1);
    }
    measure(run);
    return true;
  });
  // The last line has no newline to close it, so it is compared here.
  return std::max(best, cur);
}

std::string Truncate(std::string_view line, int w) { return Truncate(line, w, CurrentWidthMode()); }

// Cuts between clusters, so the result may fall short of w: a one-cell letter followed by a
// two-cell character cut to 2 keeps just the letter. A negative width counts as 0.
std::string Truncate(std::string_view line, int w, WidthMode mode) {
  if (w <= 0) w = 0;
  if (Width(line, mode) <= w) return std::string(line);
  std::string out;
  out.reserve(line.size());
  int used = 0;
  bool full = false;
  // Every escape sequence stays, past the cut too, so styles and links still close.
  auto keep = [&](std::string_view seq) {
    out.append(seq);
    return true;
  };
  runs(line, keep, [&](std::string_view run) {
    // Once a cluster did not fit, later runs are skipped as well; otherwise a narrow character
    // after the cut could slip into the space left.
    full = full || !clusters(run, mode, [&](std::string_view c, int cw) {
      if (used + cw > w) return false;
      out.append(c);
      used += cw;
      return true;
    });
    return true;
  });
  return out;
}

void ForEachRun(std::string_view line, const std::function<bool(std::string_view)>& escape,
                const std::function<bool(std::string_view)>& text) {
  runs(line, escape, text);
}

void ForEachStyledCluster(std::string_view line, const std::function<bool(std::string_view)>& escape,
                          const std::function<bool(std::string_view, int)>& cluster) {
  // The result of the cluster walk is passed on, so a callback that returns false ends the whole
  // line, not just the current run.
  runs(line, escape, [&](std::string_view run) { return clusters(run, CurrentWidthMode(), cluster); });
}

ClusterFacts FactsOf(std::string_view cluster) {
  ClusterFacts f{ClusterWidth(cluster, WidthMode::CodePoint), ClusterWidth(cluster, WidthMode::Grapheme), 0};
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(cluster.data());
  int regional = 0;
  for (size_t i = 0; i < cluster.size();) {
    size_t len = static_cast<unsigned char>(cluster[i]) < 0x80 ? 1 : validUTF8(cluster.substr(i));
    if (len == 0) len = 1;
    // For an invalid byte this is the raw value, at most 0xFF, which matches none of the kinds
    // tested below.
    const utf8proc_int32_t cp = len == 1 ? p[i] : decodeUTF8(p + i, len);
    if (cp == 0x200D) f.kinds |= kZWJKind;
    if (cp >= 0x1F3FB && cp <= 0x1F3FF) f.kinds |= kSkinToneKind;
    if (cp == 0xFE0F) f.kinds |= kVS16Kind;
    // The position test accepts regional indicators only at bytes 0 and 4, each being four bytes
    // long. The flag bit is thus set only when the cluster opens with two of them.
    if (regionalIndicator(cp) && i == static_cast<size_t>(regional) * 4 && ++regional == 2) f.kinds |= kFlagKind;
    i += len;
  }
  return f;
}

SafeLine MakeSafeLine(std::string_view line, int w, WidthMode mode) {
  SafeLine out;
  // The callbacks hold on to nothing they are given, so the result comes back through `out` alone.
  walk::safeLine(
      line, w, mode, out, [](const SafeStop&) { return true; }, [](std::string_view) { return false; },
      [](std::string_view, int, size_t, bool) {});
  return out;
}

void WalkSafeLine(std::string_view line, int w, WidthMode mode, SafeLine& out, FunctionRef<bool(const SafeStop&)> after,
                  FunctionRef<bool(std::string_view)> asMeasured,
                  FunctionRef<void(std::string_view, int, size_t, bool)> kept) {
  // `kept` may be empty, so it is wrapped in a lambda that tests it on each call; the other two
  // callbacks are handed on as they are.
  walk::safeLine(line, w, mode, out, after, asMeasured, [&](std::string_view text, int width, size_t at, bool run) {
    if (kept) kept(text, width, at, run);
  });
}

}  // namespace nuvrel::term
