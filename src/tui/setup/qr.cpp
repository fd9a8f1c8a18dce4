/*
 * Encodes a text as a QR symbol and paints it as terminal lines. qrModules picks the smallest
 * version that holds the text at level L, builds the symbol for each of the eight masks, keeps the
 * one qrPenalty scores lowest and puts a light margin round it. qrLines turns that matrix into
 * coloured blanks. Scoring works on the bare symbol, so the margin is added only after the mask is
 * chosen.
 */
#include "tui/setup/qr.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <string>

#include <qrcodegen/qrcodegen.hpp>

#include "term/style.hpp"

namespace nuvrel::tui {

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

constexpr int quietZone = 4;

// Data codewords of each version at level L: the total codewords less the error correction.
constexpr std::array<int, 40> dataCodewordsL{
    19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,  461,
    523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468, 1531,
    1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956,
};

// Numeric is tried first because digits also pass the alphanumeric test and pack tighter as
// numbers. Lower-case letters are in neither set, so they go as bytes.
QrSegment segmentOf(const std::string& text) {
  if (QrSegment::isNumeric(text.c_str())) return QrSegment::makeNumeric(text.c_str());
  if (QrSegment::isAlphanumeric(text.c_str())) return QrSegment::makeAlphanumeric(text.c_str());
  return QrSegment::makeBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

qrMatrix symbolOf(const QrCode& q) {
  const int n = q.getSize();
  qrMatrix out(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
  for (int y = 0; y < n; ++y) {
    // getModule takes the column first, while the matrix is indexed by row first.
    for (int x = 0; x < n; ++x) out[static_cast<size_t>(y)][static_cast<size_t>(x)] = q.getModule(x, y);
  }
  return out;
}

// Runs of 5 or more and finder-like windows along one line; at(i) reads module i of the line.
template <class At>
int64_t linePenalty(int n, At at) {
  int64_t score = 0;
  int run = 1;
  // The extra step at i == n closes the last run. A run of 7 scores 3 + 2 = 5.
  for (int i = 1; i <= n; ++i) {
    if (i < n && at(i) == at(i - 1)) {
      ++run;
      continue;
    }
    if (run >= 5) score += 3 + (run - 5);
    run = 1;
  }
  static constexpr std::array<bool, 11> lightFirst{false, false, false, false, true, false,
                                                   true,  true,  true,  false, true};
  static constexpr std::array<bool, 11> darkFirst{true, false, true, true,  true, false,
                                                  true, false, false, false, false};
  auto read = [&](int i) { return i >= 0 && i < n && at(i); };
  // Windows begin up to four modules before the line and may run past its end. read counts modules
  // outside as light, so a finder-like pattern at the very edge scores too.
  for (int p = -quietZone; p < n; ++p) {
    bool a = true, b = true;
    for (int k = 0; k < 11 && (a || b); ++k) {
      const bool dark = read(p + k);
      a = a && dark == lightFirst[static_cast<size_t>(k)];
      b = b && dark == darkFirst[static_cast<size_t>(k)];
    }
    if (a || b) score += 40;
  }
  return score;
}

}  // namespace

int64_t qrPenalty(const qrMatrix& s) {
  const int n = static_cast<int>(s.size());
  auto m = [&](int y, int x) { return static_cast<bool>(s[static_cast<size_t>(y)][static_cast<size_t>(x)]); };
  int64_t score = 0;
  int64_t dark = 0;
  for (int i = 0; i < n; ++i) {
    score += linePenalty(n, [&](int x) { return m(i, x); });
    score += linePenalty(n, [&](int y) { return m(y, i); });
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      dark += m(y, x) ? 1 : 0;
      if (y + 1 < n && x + 1 < n && m(y, x) == m(y, x + 1) && m(y, x) == m(y + 1, x) && m(y, x) == m(y + 1, x + 1)) {
        score += 3;
      }
    }
  }
  if (n > 0) {
    // Both divisions drop the remainder: 44% dark is 6 away from 50, one full step of 5, and adds
    // 10.
    const int64_t p = dark * 100 / (static_cast<int64_t>(n) * n);
    score += 10 * (std::llabs(p - 50) / 5);
  }
  return score;
}

qrMatrix qrModules(std::string_view text) {
  if (text.empty()) return {};
  const std::string t(text);
  try {
    const std::vector<QrSegment> segs{segmentOf(t)};
    int version = 0;
    for (int v = 1; v <= 40; ++v) {
      // The result is negative when the text is too long for the version's length field. 17 bytes
      // need 4 + 8 + 136 = 148 bits and fit the 152 of version 1; 18 need 156 and move to version
      // 2.
      const int bits = QrSegment::getTotalBits(segs, v);
      if (bits >= 0 && bits <= dataCodewordsL[static_cast<size_t>(v - 1)] * 8) {
        version = v;
        break;
      }
    }
    if (version == 0) return {};
    qrMatrix best;
    int64_t bestScore = 0;
    // The encoder's own mask choice is not used: every mask is scored here, ties to the lower one.
    for (int mask = 0; mask < 8; ++mask) {
      // The same lower and upper version keeps the size fixed across masks, and the final false
      // stops the encoder from raising the error-correction level.
      const QrCode q = QrCode::encodeSegments(segs, QrCode::Ecc::LOW, version, version, mask, false);
      if (q.getSize() <= 0) return {};
      qrMatrix sym = symbolOf(q);
      const int64_t score = qrPenalty(sym);
      if (best.empty() || score < bestScore) {
        best = std::move(sym);
        bestScore = score;
      }
    }
    const size_t side = best.size() + 2 * quietZone;
    qrMatrix out(side, std::vector<bool>(side));
    for (size_t y = 0; y < best.size(); ++y) {
      for (size_t x = 0; x < best.size(); ++x) out[y + quietZone][x + quietZone] = best[y][x];
    }
    return out;
  } catch (const std::exception&) {
    return {};
  }
}

lines qrLines(std::string_view text) {
  static const term::Style darkSt = term::Style().Background(*term::Color::Hex("#000000"));
  static const term::Style lightSt = term::Style().Background(*term::Color::Hex("#ffffff"));
  const qrMatrix mx = qrModules(text);
  lines out;
  out.reserve(mx.size());
  for (const auto& r : mx) {
    std::string line;
    size_t i = 0;
    while (i < r.size()) {
      size_t j = i;
      while (j < r.size() && r[j] == r[i]) ++j;
      line += (r[i] ? darkSt : lightSt).Render(std::string(2 * (j - i), ' '));
      i = j;
    }
    // The width is passed in cells because the string is longer than it looks: it also holds the
    // colour codes.
    out.push_back(styledLine::sized(std::move(line), 2 * static_cast<int>(r.size())));  // two cells a module
  }
  return out;
}

}  // namespace nuvrel::tui
