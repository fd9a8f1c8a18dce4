/*
 * Paints streams of characters that run sideways, slant down under clouds or drop straight down a
 * grid of cells. The three field functions replace a non-finite t, take a blank grid and hand it
 * to a helper for each stream. A stream's speed, length and offset are hashed from its index and
 * its place follows from t, so nothing is kept between frames. Rain and drift streams can cross,
 * and there the brighter cell wins.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fx/fx.hpp"
#include "tui/themes/cellanims.hpp"

namespace nuvrel::tui {

namespace {

using fx::Hash01;

// a mod m, never negative.
double wrap(double a, double m) {
  double r = std::fmod(a, m);
  return r < 0 ? r + m : r;
}

// Stream s of row y: an "@" head running away from the wordmark, its tail fading behind it.
void rainHead(cellRows& g, int w, int y, int s, bool side, double t) {
  const int lead = animGap(side);
  const double speed = 7 + 9 * Hash01(y, s, side, 1, 29);
  const int n = 11 + static_cast<int>(4.99 * Hash01(y, s, side, 2, 29));
  // Longer than the free columns plus the tail, so the last tail cell has left the row before the
  // head starts again.
  const double span = (w - lead) + n + 2 + 0.6 * w * Hash01(y, s, side, 3, 29);
  const double head = lead + wrap(t * speed + Hash01(y, s, side, 4, 29) * span, span);
  const int64_t hx = floorInt(head);
  auto& row = g[static_cast<size_t>(y)];
  for (int k = 0; k < n; ++k) {
    const int64_t x = hx - k;
    // x falls as k grows: past lead nothing more can show, but cells beyond w come before the
    // visible ones and are only skipped.
    if (x < lead) break;
    if (x >= w) continue;
    const double value = 1 - static_cast<double>(k) / n;
    animCell& c = row[static_cast<size_t>(x)];
    if (value > c.v) c = {unit(value), rainTaperGlyph(k, n, static_cast<int>(x), y, t)};
  }
}

}  // namespace

int rainStreams(int w) { return std::max(w / 9, 1); }

std::vector<animCell> cloudRow(int w, bool side, double t, double coverage) {
  std::vector<animCell> row(static_cast<size_t>(std::max(w, 0)));
  for (int x = animGap(side); x < w; ++x) {
    const double d = x - 2 * t;
    // Noise is rescaled so that 1 - coverage becomes 0 and 1 stays 1: at coverage 0.7, noise of
    // 0.65 gives 0.5. Coverage must not be 0.
    double e = (0.65 * fx::SmoothNoise(31, 0.14 * d, 0.25 * t) + 0.35 * fx::SmoothNoise(32, 0.45 * d, 0.6 * t) -
                (1 - coverage)) /
               coverage;
    if (side) e *= fx::SideEnvelope(x, 3, 4);
    const char32_t g = rampGlyph(fx::ShadeRamp, e);
    if (g != U' ') row[static_cast<size_t>(x)] = {unit(0.2 + 0.5 * e), g};
  }
  return row;
}

namespace {

int driftStreams(int w) { return std::max(w / 4, 1); }

// Drop i: slanting down under the clouds (h > 1), or along the row through their gaps (h = 1).
void driftDrop(cellRows& g, const std::vector<bool>& clear, int w, int h, int i, bool side, double t) {
  const int lead = animGap(side);
  auto G = [&](int k) { return Hash01(i, side, k, 0, 30); };
  double X = 0, Y = 0, L = 0;
  if (h > 1) {
    const double speed = 4 + 3 * G(1);
    L = 3 + 2 * G(2);
    const double P = L + h + 3 * G(3);
    const double p = t * speed + G(4) * P;
    // The count of finished falls: with P at 10, p of 23 is fall 2 at y 3. It feeds the hash for
    // start, so each fall gets a fresh column.
    const int64_t cycle = floorInt(p / P);
    const double y = p - static_cast<double>(cycle) * P;
    // Starts reach h - 1 columns left of lead because a drop moves one column outward per row.
    const double start = lead - (h - 1) + (w - lead + h - 1) * Hash01(i, side, 5, cycle, 30);
    X = y + start;
    Y = 1 + y;
  } else {
    L = 4 + 3 * G(2);
    const double span = 0.6 * (w - lead) * G(3) + L + (w - lead) + 2;
    const double speed = 6 + 5 * G(1);
    X = lead + wrap(t * speed + G(4) * span, span);
  }
  const int64_t hx = floorInt(X), hy = floorInt(Y);
  for (int j = 0; j < L; ++j) {
    const int64_t r = h == 1 ? 0 : hy - j;
    if ((h > 1 && r < 1) || r >= h) continue;
    const int64_t x = hx - j;
    if (x < lead || x >= w) continue;
    if (h == 1 && !clear[static_cast<size_t>(x)]) continue;
    animCell& c = g[static_cast<size_t>(r)][static_cast<size_t>(x)];
    const double value = unit(1 - 0.75 * j / L);
    if (value > c.v) c = {value, j == 0 ? U'▚' : U'╲'};
  }
}

// Column x's stream, shown in about two cycles of five.
void fallColumn(cellRows& g, int x, int h, bool side, double t) {
  auto F = [&](int k) { return Hash01(x, side, k, 0, 33); };
  const int L = 4 + static_cast<int>(3.99 * F(2));
  const double span = h + L + 1 + 5 * F(3);
  const double speed = 2.5 + 3.5 * F(1);
  const double p = t * speed + F(4) * span;
  const int64_t cycle = floorInt(p / span);
  const double head = p - static_cast<double>(cycle) * span;
  // The cycle is part of the hash, so a column is drawn or left out anew on each pass.
  if (Hash01(x, side, 5, cycle, 33) >= 0.4) return;
  const int64_t hr = floorInt(head);
  for (int y = 0; y < h; ++y) {
    const int64_t d = hr - y;
    if (d < 0 || d >= L) continue;
    char32_t ch = d == 0       ? codeGlyph(codeChars, x, y, t, 10)
                  : d == L - 1 ? U'.'
                  : d == L - 2 ? U':'
                               : codeGlyph(codeChars, x, y, t, 3);
    g[static_cast<size_t>(y)][static_cast<size_t>(x)] = {unit(1 - static_cast<double>(d) / L), ch};
  }
}

}  // namespace

char32_t codeGlyph(std::u32string_view chars, int x, int y, double t, double rate) {
  const int64_t n = static_cast<int64_t>(chars.size());
  if (n == 0) return U' ';
  const int64_t step = floorInt(t * rate + 4 * Hash01(x, y, 7));
  // A hash of 0.5 over seven characters picks index 3; the modulo brings a hash of 1 back to index
  // 0.
  const int64_t i = static_cast<int64_t>(Hash01(x, y, step, 29) * static_cast<double>(n)) % n;
  return chars[static_cast<size_t>(i)];
}

char32_t rainTaperGlyph(int k, int n, int x, int y, double t) {
  if (k == 0) return U'@';
  // Needs n above 2. With n at 12, cells 1 to 3 flicker, 4 is "+", 5 to 8 are "=" and 9 to 11 are
  // "-".
  const double e = static_cast<double>(k - 1) / (n - 2);
  if (e < 0.3) return codeGlyph(taperChars, x, y, t, 6);
  if (e < 0.4) return U'+';
  if (e < 0.75) return U'=';
  return U'-';
}

cellRows rainField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (w <= 0) return g;
  for (int y = 0; y < h; ++y) {
    for (int s = 0; s < rainStreams(w); ++s) rainHead(g, w, y, s, side, t);
  }
  return g;
}

cellRows driftField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (w <= 0 || h <= 0) return g;
  g[0] = cloudRow(w, side, t, h == 1 ? 0.45 : 0.7);
  std::vector<bool> clear(static_cast<size_t>(w));
  // Gaps are noted before the drops are drawn, so one drop does not close a gap to the next.
  for (int x = 0; x < w; ++x) clear[static_cast<size_t>(x)] = g[0][static_cast<size_t>(x)].g == U' ';
  for (int i = 0; i < driftStreams(w); ++i) driftDrop(g, clear, w, h, i, side, t);
  return g;
}

cellRows fallField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (h <= 0) return g;
  for (int x = animGap(side); x < w; ++x) fallColumn(g, x, h, side, t);
  return g;
}

}  // namespace nuvrel::tui
