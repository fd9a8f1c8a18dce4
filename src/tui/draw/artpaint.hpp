// Block-letter art and effect fields turned into styled text under a theme: the wordmark along the
// gradient with a moving shine, and fields as ramp characters in four brightness bands. Neighbouring
// cells of one colour are written as one run, so a painted row carries few styling sequences. Pure.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fx/fx.hpp"
#include "term/style.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// The shine's highlight and width on painted art.
inline constexpr RGB shineColour = art::White;
inline constexpr double shineWidth = 0.07;

// base brightened towards highlight by the highlight passing over position at time.
RGB shineMix(RGB base, RGB highlight, double position, double time, double width);

// Each row painted cell by cell along gradient; blanks stay plain. shineOn draws the moving
// highlight at shineTime; lift (0..1) pales every colour towards white.
std::vector<std::string> paintArt(const std::vector<std::string>& rows, const Palette& gradient, bool shineOn,
                                  double phase, double shineTime, double lift, const Theme& th);
// The same into out, whose strings are written over.
void paintArt(std::vector<std::string>& out, const std::vector<std::string>& rows, const Palette& gradient,
              bool shineOn, double phase, double shineTime, double lift, const Theme& th);

// Band 0 (darkest) to band 3 (brightest).
using BandStyles = std::array<term::Style, 4>;
BandStyles gradientBands(const Palette& gradient, double phase, double lift, const Theme& th);

// Columns [first, end) of one field row as ramp characters in their bands' styles.
std::string bandSpan(std::span<const double> values, fx::Ramp ramp, int first, int end, const BandStyles& bands);

// Painted text appended to a string through room made ahead: a frame's painting appends thousands
// of pieces of a few bytes each, where std::string's append costs more than the bytes. The string
// ends where the writing does once the writer is gone.
class paintWriter {
 public:
  explicit paintWriter(std::string& out) : out_(out), at_(out.size()) {}
  paintWriter(const paintWriter&) = delete;
  paintWriter& operator=(const paintWriter&) = delete;
  ~paintWriter() { out_.resize(at_); }
  void put(std::string_view s) {
    room(s.size());
    std::memcpy(out_.data() + at_, s.data(), s.size());
    at_ += s.size();
  }
  void put(char c) {
    room(1);
    out_[at_++] = c;
  }
  // The first len (at most 4) bytes of utf8: one character copied whole.
  void put(const std::array<char, 4>& utf8, size_t len) {
    std::memcpy(room(utf8.size()), utf8.data(), utf8.size());
    at_ += len;
  }
  // Where the next n bytes go: a run of pieces is written through it and ended with wrote, with no
  // check between pieces.
  char* room(size_t n) {
    if (out_.size() - at_ < n) out_.resize(std::max(2 * out_.size(), at_ + n + 256));
    return out_.data() + at_;
  }
  // The writing goes on from end, within the room made.
  void wrote(const char* end) { at_ = static_cast<size_t>(end - out_.data()); }

 private:
  std::string& out_;
  size_t at_;
};

// Painted bytes made exactly w cells: cut keeping every escape, or padded with blanks. The painters
// work on bytes in place; what leaves them is a finished line (styledLine::sized).
std::string paintedExactly(std::string_view painted, int w);
// Painted rows, each empty or exactly w cells already, as finished lines.
lines paintedLines(std::vector<std::string> rows, int w);

// A number naming the foreground the theme draws colour with: equal keys, equal bytes.
uint32_t fgKey(RGB colour, const Theme& th);

// The sequence that opens a run in the theme's foreground for colour ("" where the profile shows
// none), good until the next call; artRunEnd closes it.
std::string_view artOpening(RGB colour, const Theme& th);
inline constexpr std::string_view artRunEnd = "\x1b[m";
// text in the theme's foreground for colour, nothing else.
std::string paintArtRun(RGB colour, std::string_view text, const Theme& th);
// The same appended to out.
void appendArtRun(std::string& out, RGB colour, std::string_view text, const Theme& th);

}  // namespace nuvrel::tui
