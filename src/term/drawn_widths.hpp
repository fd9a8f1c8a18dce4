// How this terminal draws the clusters terminals disagree on (a ZWJ sequence, a skin-tone modifier,
// a flag, an emoji with VS16), learned once a run from a cursor position report after a sample of
// each kind. Until a kind's answer comes (a terminal may never answer), a cluster of it whose two
// measures differ is of unknown width, and the renderer redraws what follows it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "term/width.hpp"

namespace nuvrel::term {

class DrawnWidths {
 public:
  // The probe: each kind's sample at column 1 of a row of its own from row 2 (a report of row 1
  // reads as a key), a cursor position request after it, the row erased again. Empty when the
  // screen is too small for it or it was written already.
  std::string Probe(int width, int height);
  enum class Answer : uint8_t { NotOurs, AsMeasured, Apart };
  // A cursor position report (1-based): whether it answered the probe, and whether the terminal
  // drew the sample at one of its two measures or apart from both (the kind's clusters are then of
  // unknown width, where before they were trusted when both measures agree).
  Answer Learn(int row, int col);
  // Whether the terminal draws this cluster of several code points at its width in `mode`.
  bool AsMeasured(std::string_view cluster, WidthMode mode) const;

 private:
  static constexpr int kUnknown = -1;
  static constexpr int kFirstRow = 2;
  static constexpr int kOdd = 1000;
  std::array<int, kClusterKinds> drawn_{kUnknown, kUnknown, kUnknown, kUnknown};  // cells each sample took
  bool probed_ = false;
};

}  // namespace nuvrel::term
