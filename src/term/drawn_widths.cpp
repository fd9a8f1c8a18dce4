#include "term/drawn_widths.hpp"

#include <fmt/format.h>

namespace nuvrel::term {

namespace {

// One sample of each kind, in the order of ClusterKind's bits; each measures apart in the two modes
// but the flag (two cells either way), whose answer tells whether the terminal agrees at all.
constexpr std::array<std::string_view, kClusterKinds> kSamples{
    "\U0001F468\u200D\U0001F469\u200D\U0001F467",  // a family: 6 cells code point by code point, 2 whole
    "\U0001F44D\U0001F3FD",                        // a thumb with a skin tone: 4 or 2
    "\U0001F1EB\U0001F1F7",                        // a flag
    "\u2764\uFE0F",                                // a heart with VS16: 1 or 2
};

const std::array<ClusterFacts, kClusterKinds>& sampleFacts() {
  static const std::array<ClusterFacts, kClusterKinds> facts{FactsOf(kSamples[0]), FactsOf(kSamples[1]),
                                                             FactsOf(kSamples[2]), FactsOf(kSamples[3])};
  return facts;
}

}  // namespace

std::string DrawnWidths::Probe(int width, int height) {
  if (probed_ || width < 8 || height < kFirstRow + kClusterKinds - 1) return {};
  probed_ = true;
  std::string out;
  for (size_t k = 0; k < kSamples.size(); ++k) {
    fmt::format_to(std::back_inserter(out), "\x1b[{};1H{}\x1b[6n\x1b[2K", kFirstRow + static_cast<int>(k), kSamples[k]);
  }
  return out;
}

DrawnWidths::Answer DrawnWidths::Learn(int row, int col) {
  const int k = row - kFirstRow;
  if (!probed_ || k < 0 || k >= kClusterKinds) return Answer::NotOurs;
  int& drawn = drawn_[static_cast<size_t>(k)];
  if (drawn != kUnknown) return Answer::NotOurs;
  // An odd column (none, or left of where the sample began) matches no measure.
  drawn = col >= 1 ? col - 1 : kOdd;
  const ClusterFacts& s = sampleFacts()[static_cast<size_t>(k)];
  return drawn == s.codePoint || drawn == s.grapheme ? Answer::AsMeasured : Answer::Apart;
}

bool DrawnWidths::AsMeasured(std::string_view cluster, WidthMode mode) const {
  const ClusterFacts f = FactsOf(cluster);
  // The ways the terminal may draw it: code point by code point, whole, each as far as its kinds'
  // answers allow (a kind not answered allows both).
  bool byCodePoint = true, whole = true;
  for (size_t k = 0; k < drawn_.size(); ++k) {
    if ((f.kinds & (1U << k)) == 0 || drawn_[k] == kUnknown) continue;
    byCodePoint = byCodePoint && drawn_[k] == sampleFacts()[k].codePoint;
    whole = whole && drawn_[k] == sampleFacts()[k].grapheme;
  }
  const int measured = mode == WidthMode::CodePoint ? f.codePoint : f.grapheme;
  return (byCodePoint || whole) && (!byCodePoint || f.codePoint == measured) && (!whole || f.grapheme == measured);
}

}  // namespace nuvrel::term
