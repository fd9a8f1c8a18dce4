/*
 * Turns stars, a tunnel, fire, bars, buildings and rings into cells with a brightness and a glyph.
 * Warp, spiral and embers sample a field from fx that is larger than the grid, while meter,
 * skyline and pulse work out their cells from noise, hashes or distance. Each field function first
 * replaces a non-finite t and then fills a blank grid from animGap(side) outward. Only the fire's
 * parameters outlive a call.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art/color.hpp"
#include "fx/fx.hpp"
#include "tui/themes/cellanims.hpp"

namespace nuvrel::tui {

namespace {

using fx::Hash01;

char32_t warpGlyph(bool streak, double c) {
  if (streak) return c > 0.7 ? U'=' : U'-';
  if (c < 0.3) return U'.';
  if (c < 0.55) return U'·';
  if (c < 0.8) return U'+';
  return U'*';
}

// Stars twice as wide as asked, the centre column on the wordmark; denser on the one-row band.
fx::Field warpStars(int w, int h, double t) {
  // A copy, so the one-row density stays out of the shared preset.
  fx::StarParams p = fx::WarpStars;
  if (h == 1) p.Density *= 4;
  return fx::StarField(2 * w, h, t, p);
}

// A field value through the shade ramp; a blank stays blank.
void shadeInto(animCell& c, double v) {
  const char32_t g = rampGlyph(fx::ShadeRamp, v);
  if (g != U' ') c = {unit(v), g};
}

}  // namespace

cellRows warpField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (w <= 0 || h <= 0) return g;
  const fx::Field f = warpStars(w, h, t);
  const int fw = 2 * w;
  for (int y = 0; y < h; ++y) {
    const auto& src = f[static_cast<size_t>(y)];
    for (int x = animGap(side); x < w; ++x) {
      animCell& c = g[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // Both halves fold onto one column: with w at 40, x = 3 reads column 43 to the right and 36
      // to the left, and the brighter one shows.
      for (auto [col, dir] : {std::pair{w + x, 1}, std::pair{w - x - 1, -1}}) {
        const double s = src[static_cast<size_t>(col)];
        if (s <= 0) continue;
        const int next = col + dir;
        // A brighter neighbour further out makes this cell the trail behind a star.
        const bool streak = next >= 0 && next < fw && src[static_cast<size_t>(next)] > s;
        if (s > c.v) c = {unit(s), warpGlyph(streak, static_cast<double>(x) / w)};
      }
    }
  }
  return g;
}

cellRows spiralField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (w <= 0 || h <= 0) return g;
  const int pad = side ? 12 : 9;
  const fx::Field f = fx::TunnelField(2 * (w + pad), h, t, fx::SpiralTunnel);
  for (int y = 0; y < h; ++y) {
    for (int x = animGap(side); x < w; ++x) {
      // Column 0 starts pad columns right of the field's middle: with w at 40 and pad 12 the field
      // is 104 wide and x runs over 64 to 103.
      double v = f[static_cast<size_t>(y)][static_cast<size_t>(w + 2 * pad + x)];
      if (side) v *= fx::SideEnvelope(x, 3, 4);
      shadeInto(g[static_cast<size_t>(y)][static_cast<size_t>(x)], v);
    }
  }
  return g;
}

std::vector<int> meterFills(double d, int h) {
  const int e = static_cast<int>(std::lround(8.0 * h * d));
  std::vector<int> out(static_cast<size_t>(std::max(h, 0)));
  // For h = 3 and d = 0.5, e is 12 eighths and the rows from the top get 0, 4 and 8.
  for (int r = 0; r < h; ++r) out[static_cast<size_t>(r)] = std::clamp(e - 8 * (h - 1 - r), 0, 8);
  return out;
}

cellRows meterField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  const int lead = animGap(side);
  for (int x = lead; x < w && h > 0; ++x) {
    if ((x - lead) % 3 == 2) continue;
    const int b = (x - lead) / 3;
    const double s = std::sin(5.1 * t - 0.85 * b + 2 * Hash01(b, 29));
    const double level = 0.08 + (1 - 0.4 * x / w) * 0.95 *
                                    (0.6 * fx::SmoothNoise(29, 0.55 * b, 2.3 * t) + 0.4 * (0.5 + 0.5 * s));
    const double d = unit(level);
    const std::vector<int> fills = meterFills(d, h);
    for (int r = 0; r < h; ++r) {
      const int fill = fills[static_cast<size_t>(r)];
      if (fill > 0) g[static_cast<size_t>(r)][static_cast<size_t>(x)] = {unit(0.65 * d + 0.35), barChars[static_cast<size_t>(fill)]};
    }
  }
  return g;
}

cellRows skylineField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  const int lead = animGap(side);
  for (int x = lead; x < w && h > 0; ++x) {
    const int64_t c = floorInt((x - lead) - 2.2 * t);
    // Floored, since c goes negative as t grows: c = -1 is column 5 of plot -1, where integer
    // division would give plot 0.
    const int64_t p = floorInt(static_cast<double>(c) / 6);
    const int64_t e = c - 6 * p;
    const int f = static_cast<int>(3 * Hash01(p, 29, 1));
    if (e >= f + 3) continue;
    const double gh = Hash01(p, 29, 2);
    if (h == 1) {
      const int k = static_cast<int>(6.99 * gh);
      g[0][static_cast<size_t>(x)] = {0.08 * (k + 2) + 0.35, barChars[static_cast<size_t>(k + 2)]};
      continue;
    }
    // Height in half rows, 1 to 2h. With h = 3 and hgt = 3 the bottom row is full, the middle one
    // gets a half block and the top stays blank.
    const int hgt = static_cast<int>(2 * h * gh - 0.01) + 1;
    for (int r = 0; r < h; ++r) {
      const int o = 2 * h - 2 * r;
      const int u = h - r - 1;
      animCell& cell = g[static_cast<size_t>(r)][static_cast<size_t>(x)];
      if (hgt >= o) {
        const bool window = 0 < e && e < f + 2 && u < h - 1;
        // Each window hashes its own offset into the clock, so windows switch at different
        // moments.
        const bool lit = window && Hash01(p, e, u, floorInt(5 * Hash01(p, e, u) + 0.6 * t), 29) > 0.45;
        cell = lit ? animCell{1, U'█'} : animCell{0.3, U'▓'};
      } else if (o == hgt + 1) {
        cell = {0.3, U'▄'};
      }
    }
  }
  return g;
}

cellRows pulseField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  const int lead = animGap(side);
  // The 10 extra columns let the six-column ring run off the middle row before its cycle restarts.
  const double L = (w - lead) + 10;
  for (int ring = 0; ring < 2; ++ring) {
    const double p = 0.5 * ring + t / 2.6;
    const double f = art::Fract(p);
    for (int y = 0; y < h; ++y) {
      // The front lags 1.5 columns for each row off the middle, which bends the ring.
      const double front = f * L + lead - std::abs(y - (h - 1) / 2.0) * 1.5;
      for (int x = lead; x < w; ++x) {
        const double o = front - x;
        if (o < 0 || o >= 6) continue;
        const double value = (1 - 0.55 * f) * (1 - o / 6);
        animCell& c = g[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (value > c.v) c = {unit(value), ringChars[static_cast<size_t>(std::min(static_cast<int>(4 * o / 6), 3))]};
      }
    }
  }
  return g;
}

cellRows embersField(int w, int h, bool side, double t) {
  t = finiteT(t);
  cellRows g = cellGrid(w, h);
  if (w <= 0 || h <= 0) return g;
  static const fx::FireParams fire = fx::NewFireParams(fx::EmbersSeed);
  const fx::Field f = fx::FireField(w, h + 1, t, fire);
  for (int y = 0; y < h; ++y) {
    for (int x = animGap(side); x < w; ++x) {
      // Row 0 of the taller field is dropped, so a one-row band shows row 1.
      const double v = f[static_cast<size_t>(y + 1)][static_cast<size_t>(x)];
      shadeInto(g[static_cast<size_t>(y)][static_cast<size_t>(x)], side ? fx::SideEnvelope(x, 3, 4) * v : 0.5 * v);
    }
  }
  return g;
}

}  // namespace nuvrel::tui
