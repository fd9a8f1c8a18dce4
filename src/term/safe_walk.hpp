// The walk behind MakeSafeLine and WalkSafeLine (see width.hpp) as a template, for term/ alone: the
// renderer walks every line it measures, most of them a colour sequence and a glyph or two a cell,
// and instantiates it with its own callbacks so that they are inlined rather than called a cell at
// a time.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/function_ref.hpp"
#include "term/utf8.hpp"
#include "term/width.hpp"

namespace nuvrel::term::walk {

// What measuring needs of a code point, looked up once per block of 256 and kept: utf8proc's
// property search is most of the cost of measuring a line otherwise.
constexpr uint8_t kWidthMask = 3;
constexpr uint8_t kPlain = 4;  // grapheme class Other: always a break between two of these
constexpr size_t kBlockBits = 8;
constexpr size_t kBlocks = 0x110000 >> kBlockBits;

class CodePointTable {
 public:
  uint8_t info(int32_t cp) {
    auto block = static_cast<size_t>(cp) >> kBlockBits;
    if (!filled_[block].load(std::memory_order_acquire)) fill(block);
    return table_[static_cast<size_t>(cp)];
  }

 private:
  void fill(size_t block);

  std::mutex mu_;
  std::array<std::atomic<bool>, kBlocks> filled_{};
  // Read only where filled_ says so; pages never touched cost nothing.
  std::unique_ptr<uint8_t[]> table_ = std::make_unique_for_overwrite<uint8_t[]>(0x110000);
};

extern CodePointTable gCodePoints;

// The bytes at the start of a valid text that are characters each a cluster of one code point and
// one cell, at most `cells` of them (their number then in `count`): characters that never join
// another (grapheme class Other), each followed by another such or by the text's end.
size_t plainRun(std::string_view text, int cells, int& count);
// The width of a cluster of one valid code point.
int codePointWidth(std::string_view c, WidthMode mode);
// The grapheme clusters of a valid text without escape sequences and their widths, in order; false
// when fn stopped the walk.
bool validClusters(std::string_view text, WidthMode mode, FunctionRef<bool(std::string_view, int)> fn);
// An escape sequence other than an SGR at the start of s: its length, and whether it is a link.
std::pair<size_t, bool> otherEscapeAt(std::string_view s);

// The parameter bytes of an SGR as the framework writes it: digits and separators.
inline constexpr std::array<bool, 256> kSGRParam = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("0123456789;:")) t[c] = true;
  return t;
}();

// The length of the SGR sequence of digits and separators at the start of s, or 0.
inline size_t sgrLength(std::string_view s) {
  if (s.size() < 3 || s[1] != '[') return 0;
  size_t i = 2;
  while (i < s.size() && kSGRParam[static_cast<unsigned char>(s[i])]) ++i;
  return i < s.size() && s[i] == 'm' ? i + 1 : 0;
}

// The escape sequence at the start of s: its length, and whether it is one the framework itself
// writes inside a line (an SGR or a link). An SGR, most of a styled line's sequences, is told in one
// pass.
inline std::pair<size_t, bool> escapeAt(std::string_view s) {
  if (size_t n = sgrLength(s); n > 0) return {n, true};
  return otherEscapeAt(s);
}

// The length of the valid UTF-8 character at the start of s, of two bytes or more, with its code point
// in cp; 0 for an invalid byte. (validUTF8 and decodeUTF8 at once: asked of every glyph of a line.)
inline size_t decodeValid(std::string_view s, int32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  auto follows = [&](size_t k) { return (p[k] & 0xC0) == 0x80; };
  if (p[0] < 0xC2 || p[0] > 0xF4) return 0;
  if (p[0] < 0xE0) {
    if (s.size() < 2 || !follows(1)) return 0;
    cp = (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (p[0] < 0xF0) {
    if (s.size() < 3 || !follows(1) || !follows(2)) return 0;
    cp = (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    // Neither written longer than it needs nor a surrogate.
    return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 0;
  }
  if (s.size() < 4 || !follows(1) || !follows(2) || !follows(3)) return 0;
  cp = (p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
  return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
}

// MakeSafeLine's walk, telling `after`, `asMeasured` and `told` as WalkSafeLine tells its callbacks
// (`told` is always called).
template <class After, class AsMeasured, class Told>
void safeLine(std::string_view line, int w, WidthMode mode, SafeLine& out, After&& after, AsMeasured&& asMeasured,
              Told&& told) {
  out.text.clear();
  out.width = 0;
  out.text.reserve(line.size() + 8);
  w = std::max(w, 0);
  bool full = false;
  bool whole = true;
  // Measures a run of text (no controls, no escapes) while it fits, told as starting at byte `at`
  // of the text: the bytes of it that do.
  auto text = [&](std::string_view run, bool ascii, size_t at) -> size_t {
    if (full || run.empty()) return 0;
    if (ascii && out.width + static_cast<int>(run.size()) <= w) {
      told(run, static_cast<int>(run.size()), at, true);
      out.width += static_cast<int>(run.size());
      return run.size();
    }
    size_t taken = 0;
    auto take = [&](std::string_view c, int cw) {
      if (out.width + cw > w) return false;
      if (SeveralCodePoints(c) && !asMeasured(c)) whole = false;
      told(c, cw, at + taken, false);
      taken += c.size();
      out.width += cw;
      return true;
    };
    // Characters that never join fill a cell each: told at once, without the grapheme walk; from
    // the first other, clusters as they come.
    int cells = 0;
    taken = plainRun(run, w - out.width, cells);
    if (taken > 0) {
      told(run.substr(0, taken), cells, at, true);
      out.width += cells;
    }
    const std::string_view rest = run.substr(taken);
    if (rest.empty()) return taken;
    // One code point is a cluster of its own: no grapheme walk.
    full = rest.size() == LeadLength(static_cast<unsigned char>(rest[0])) ? !take(rest, codePointWidth(rest, mode))
                                                                          : !validClusters(rest, mode, take);
    if (full) whole = false;
    return taken;
  };
  // Runs between kept sequences are measured as written: with their controls already blanks and
  // the dropped sequences gone, so the width given is the width of the text given.
  std::string scratch;
  // The line's bytes from `copied` to the run read are the text's next bytes, not yet copied: a line
  // with nothing cleaned or cut is copied at once.
  size_t copied = 0;
  auto copy = [&](size_t to) {
    out.text.append(line.substr(copied, to - copied));
    copied = to;
  };
  size_t i = 0, n = line.size();
  // The line's bytes from k to its end, or len of them from k, without substr's check: k is never
  // past the end.
  auto from = [&](size_t k) { return std::string_view(line.data() + k, n - k); };
  auto part = [&](size_t k, size_t len) { return std::string_view(line.data() + k, len); };
  while (i < n) {
    size_t j = i;
    bool ascii = true, cleaned = false;
    // Whether every character of the run is a cluster of its own of one cell (as a band's glyphs
    // are), and their number: such a run is told whole, each character looked up once.
    bool plain = true;
    int chars = 0;
    auto clean = [&] {
      if (!cleaned) scratch.assign(line.substr(i, j - i));
      cleaned = true;
      whole = false;
    };
    size_t kept = 0;
    while (j < n) {
      if (auto b = static_cast<unsigned char>(line[j]); b >= 0x20 && b < 0x7f) {
        if (cleaned) scratch += static_cast<char>(b);
        ++chars;
        ++j;
        continue;
      }
      if (line[j] == '\x1b') {
        auto [e, keep] = escapeAt(from(j));
        if (keep) {
          kept = e;
          break;
        }
        clean();
        j += e;
        continue;
      }
      // A control character (C0, DEL, C1) or an invalid byte becomes a blank.
      int32_t cp = 0;
      const size_t textLen = static_cast<unsigned char>(line[j]) < 0x80 ? 0 : decodeValid(from(j), cp);
      if (textLen == 0 || cp < 0xA0) {
        clean();
        scratch += ' ';
        j += textLen == 0 ? 1 : textLen;
        continue;
      }
      if (cleaned) scratch.append(part(j, textLen));
      if (plain) {
        const uint8_t info = gCodePoints.info(cp);
        plain = (info & kPlain) != 0 && (info & kWidthMask) == 1;
        ++chars;
      }
      ascii = false;
      j += textLen;
    }
    const std::string_view run = cleaned ? std::string_view(scratch) : part(i, j - i);
    size_t taken = run.size();
    if (run.empty()) {
      // Two sequences side by side.
    } else if (!cleaned && plain && !full && out.width + chars <= w) {
      told(run, chars, out.text.size() + (i - copied), true);
      out.width += chars;
    } else {
      copy(i);  // told clusters may be looked up in the text, which then holds all before them
      taken = text(run, ascii, out.text.size());
    }
    if (cleaned || taken < run.size()) {
      copy(i);
      out.text.append(run.substr(0, taken));
      out.text.append(part(j, kept));
      copied = j + kept;
    }
    i = j + kept;
    if (kept > 0 && !after(SafeStop{part(j, kept), i, out.width, whole})) break;
  }
  copy(i);
}

}  // namespace nuvrel::term::walk
