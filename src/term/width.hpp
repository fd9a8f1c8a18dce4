// The program's one display-width rule. Text is split into grapheme clusters (utf8proc, UAX #29),
// and each cluster is measured in the terminal's width mode:
// - Grapheme (the terminal measures clusters, mode 2027): the sum of the cluster's code points'
//   widths clamped to 2, and 2 when U+FE0F follows a code point of some width in it or it starts
//   with a regional-indicator pair;
// - CodePoint (every other terminal): the plain sum of its code points' widths, as a terminal
//   that advances code point by code point draws it.
// Escape sequences count zero. Every fitting, wrapping and drawing function measures through here;
// the functions without a mode argument use the process-wide mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/function_ref.hpp"
#include "term/utf8.hpp"

namespace nuvrel::term {

enum class WidthMode : uint8_t { CodePoint, Grapheme };

// The process-wide mode: Grapheme until a program has asked its terminal, then what the terminal
// answered (Program sets it; nothing else should).
WidthMode CurrentWidthMode();
void SetWidthMode(WidthMode mode);

// The width of one grapheme cluster; 0 for a control character.
int ClusterWidth(std::string_view cluster);
int ClusterWidth(std::string_view cluster, WidthMode mode);

// Calls fn with every grapheme cluster of a plain text (no escape handling) and its width, in
// order; stops early when fn returns false.
void ForEachCluster(std::string_view text, const std::function<bool(std::string_view cluster, int width)>& fn);
void ForEachCluster(std::string_view text, WidthMode mode,
                    const std::function<bool(std::string_view cluster, int width)>& fn);

// Walks a styled line in order: each escape sequence whole, and each run of text between them.
// Either callback stops the walk by returning false.
void ForEachRun(std::string_view line, const std::function<bool(std::string_view seq)>& escape,
                const std::function<bool(std::string_view text)>& text);
// ForEachRun with the text walked grapheme cluster by grapheme cluster, each with its width.
void ForEachStyledCluster(std::string_view line, const std::function<bool(std::string_view seq)>& escape,
                          const std::function<bool(std::string_view cluster, int width)>& cluster);

// Whether a cluster of valid UTF-8 holds more than one code point (asked of every cell drawn).
inline bool SeveralCodePoints(std::string_view cluster) {
  return !cluster.empty() && cluster.size() > LeadLength(static_cast<unsigned char>(cluster[0]));
}

// The kinds of cluster terminals draw at different widths: joined by U+200D, with a skin-tone
// modifier, a flag (two regional indicators), with U+FE0F (VS16).
enum ClusterKind : uint8_t { kZWJKind = 1, kSkinToneKind = 2, kFlagKind = 4, kVS16Kind = 8 };
inline constexpr int kClusterKinds = 4;
// One cluster's width in each mode and its kinds (bits of ClusterKind).
struct ClusterFacts {
  int codePoint = 0;
  int grapheme = 0;
  uint8_t kinds = 0;
};
ClusterFacts FactsOf(std::string_view cluster);

// The display width of a text: escape sequences count zero; for several lines, the widest.
int Width(std::string_view text);
int Width(std::string_view text, WidthMode mode);

// The length of the escape sequence at the start of s (CSI, OSC and other strings, or a
// two-byte escape), or 0 when s does not start with ESC. An unfinished sequence runs to the end.
size_t EscapeLength(std::string_view s);

// A styled line cut to at most w cells; every escape sequence is kept (so styles and hyperlinks
// still close) and no tail mark is added. A line that fits comes back unchanged.
std::string Truncate(std::string_view line, int w);
std::string Truncate(std::string_view line, int w, WidthMode mode);

// One line of a view made safe to write and cut to at most w cells, measured once: SGR and OSC 8
// sequences are kept (a cut line still closes its styles and links), every other escape sequence
// is dropped, and each other control character (C0, DEL, C1) becomes one blank, since a terminal
// would move its cursor for it. `width` is the cells the text fills.
struct SafeLine {
  std::string text;
  int width = 0;
};
SafeLine MakeSafeLine(std::string_view line, int w, WidthMode mode);
// Where MakeSafeLine stands after a sequence it kept: the bytes of the line read, the cells
// filled, and whether the text so far came through whole: nothing cleaned or cut, and no
// cluster of several code points the terminal may draw at another width than measured.
struct SafeStop {
  std::string_view seq;
  size_t read = 0;
  int width = 0;
  bool whole = true;
};
// MakeSafeLine into out (its text replaced, its storage kept), telling `after` of each kept
// sequence; the line ends there when it returns false. `asMeasured` tells whether the terminal
// draws a cluster of several code points at its measure; it is asked of each such cluster kept.
// `kept`, when given, is told of each cluster kept, in order, with its width and the byte of
// out.text it starts at, so that the text need not be walked again. With `run` set it is told of a
// run of clusters at once, each one code point of one cell (printable ASCII, or characters that never
// join another, as a band's glyphs), its width their number. The callbacks are taken by reference:
// the renderer walks every line it draws here.
void WalkSafeLine(std::string_view line, int w, WidthMode mode, SafeLine& out, FunctionRef<bool(const SafeStop&)> after,
                  FunctionRef<bool(std::string_view cluster)> asMeasured,
                  FunctionRef<void(std::string_view text, int width, size_t at, bool run)> kept = {});

}  // namespace nuvrel::term
