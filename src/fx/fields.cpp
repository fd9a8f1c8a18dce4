#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "art/color.hpp"
#include "fx/fx.hpp"

namespace nuvrel::fx {
namespace {

using art::clamp01;

Field newGrid(int w, int h) {
  return Field(static_cast<size_t>(std::max(h, 0)), std::vector<double>(static_cast<size_t>(std::max(w, 0)), 0.0));
}

double finite(double t) { return std::isfinite(t) ? t : 0; }

// x mod m, never negative.
double wrap(double x, double m) {
  double r = std::fmod(x, m);
  return r < 0 ? r + m : r;
}

void plot(Field& f, double x, double y, double v) {
  double fx = std::floor(x), fy = std::floor(y);
  if (!(fy >= 0 && fy < static_cast<double>(f.size()))) return;
  auto& row = f[static_cast<size_t>(fy)];
  if (!(fx >= 0 && fx < static_cast<double>(row.size()))) return;
  double& cell = row[static_cast<size_t>(fx)];
  v = clamp01(v);
  if (v > cell) cell = v;
}

constexpr int maxStars = 4000;

// sin x within 1e-13 of the maths library's, in a few dozen instructions for |x| < 1e6 (the
// library's own beyond). x less the nearest multiple k of pi/2 is exact to 1e-16 (pi/2 in two parts, the
// first of 33 bits, so k times it is exact for |k| < 2^20); on the rest, |r| < 0.8, the Taylor
// series of sin to r^13 and cos to r^14 are within 3e-14, and their sums round off a few 1e-16.
double roughSin(double x) {
  constexpr double twoOverPi = 0.63661977236758134308, pio2Hi = 1.57079632673412561417e+00,
                   pio2Lo = 6.07710050650619224932e-11;
  if (!(std::fabs(x) < 1e6)) return std::sin(x);
  const double q = x * twoOverPi;
  const auto k = static_cast<int64_t>(q < 0 ? q - 0.5 : q + 0.5);
  const double r = (x - static_cast<double>(k) * pio2Hi) - static_cast<double>(k) * pio2Lo, r2 = r * r;
  double v;
  if ((k & 1) == 0) {
    v = r *
        (1 + r2 * (-1.0 / 6 +
                   r2 * (1.0 / 120 +
                         r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800)))))));
  } else {
    v = 1 + r2 * (-0.5 + r2 * (1.0 / 24 +
                               r2 * (-1.0 / 720 +
                                     r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                               r2 * (1.0 / 479001600 - r2 * (1.0 / 87178291200)))))));
  }
  return (k & 2) == 0 ? v : -v;
}

double exactSin(double x) { return std::sin(x); }

using sineFn = double (*)(double);

// A plasma's terms that hang on one number, the column's (sin(FreqX x + v + Phase1)) and the
// diagonal's, x + 2y (sin(FreqDiag d + 1.3v + Phase3)): kept for the last parameters, moment and sine
// and grown as asked, since the band and the masthead's sides draw one plasma at one moment.
class lineTerms {
 public:
  static double column(const PlasmaParams& p, double v, double x, sineFn sine) {
    return sine(p.FreqX * x + v + p.Phase1);
  }
  static double diagonal(const PlasmaParams& p, double v, double d, sineFn sine) {
    return sine(p.FreqDiag * d + 1.3 * v + p.Phase3);
  }
  const std::vector<double>& columns(const PlasmaParams& p, double v, size_t n, sineFn sine) {
    use(p, v, sine);
    return grow(s1_, n, [&](double x) { return column(p, v, x, sine); });
  }
  const std::vector<double>& diagonals(const PlasmaParams& p, double v, size_t n, sineFn sine) {
    use(p, v, sine);
    return grow(s3_, n, [&](double d) { return diagonal(p, v, d, sine); });
  }

 private:
  void use(const PlasmaParams& p, double v, sineFn sine) {
    const auto key = std::tie(p.FreqX, p.FreqDiag, p.Phase1, p.Phase3);
    if (v == v_ && sine == sin_ && key == std::tie(p_.FreqX, p_.FreqDiag, p_.Phase1, p_.Phase3)) return;
    p_ = p;
    v_ = v;
    sin_ = sine;
    s1_.clear();
    s3_.clear();
  }
  template <class Term>
  static const std::vector<double>& grow(std::vector<double>& s, size_t n, Term term) {
    const size_t had = s.size();
    if (n > had) s.resize(n);
    for (size_t i = had; i < n; ++i) s[i] = term(static_cast<double>(i));
    return s;
  }
  PlasmaParams p_;
  double v_ = std::numeric_limits<double>::quiet_NaN();
  sineFn sin_ = nullptr;
  std::vector<double> s1_, s3_;
};

// A value of the plasma from its four terms.
double plasmaValue(double s1, double s2, double s3, double s4) {
  return clamp01((0.25 * (s1 + s2 + s3 + s4) + 1) * 0.5);
}

// The plasma of a w × h field, row by row. The column and diagonal terms are lineTerms'; the ring
// term is worked out once per pair of columns mirrored about the centre, whose distances are equal
// to the last bit. With cuts, the terms come from roughSin, and a value as near a cut as the rough
// sines could move it is worked out again with the maths library's.
class plasma {
 public:
  plasma(int w, int h, double t, const PlasmaParams& p, std::span<const double> cuts)
      : p(p), v(p.Speed * finite(t)), hw(w / 2.0), h(h), sine(cuts.empty() ? exactSin : roughSin), cuts(cuts) {
    const auto cols = static_cast<size_t>(std::max(w, 0));
    thread_local lineTerms kept;
    s1 = &kept.columns(p, v, cols, sine);
    s3 = &kept.diagonals(p, v, cols + 2 * static_cast<size_t>(std::max(h - 1, 0)), sine);
    s4.resize(cols);
    // Each cut marks its slice and the two beside it: its margin lies within them.
    for (double c : cuts) {
      const auto at = static_cast<size_t>(std::clamp(c, 0.0, 1.0) * (slices - 1));
      for (size_t i = at == 0 ? 0 : at - 1; i <= at + 1 && i < slices; ++i) nearSlice[i] = true;
    }
  }
  // Row y of the field; out holds the field's w values, each times scale's value for its column
  // when scale is given.
  void row(std::vector<double>& out, size_t y, std::span<const double> scale = {}) {
    auto fy = static_cast<double>(y);
    // One a row: worked out exactly.
    const double s2 = rowTerm(fy);
    ringTerms(2 * fy - h, out.size());  // rows count double, so rings look round on tall cells
    for (size_t x = 0; x < out.size(); ++x) out[x] = plasmaValue((*s1)[x], s2, (*s3)[x + 2 * y], s4[x]);
    if (!scale.empty()) {
      for (size_t x = 0; x < out.size(); ++x) out[x] *= scale[x];
    }
    if (sine == exactSin) return;
    for (size_t x = 0; x < out.size(); ++x) {
      if (nearCut(out[x])) out[x] = exactAt(x, y, s2) * (scale.empty() ? 1 : scale[x]);
    }
  }

 private:
  double rowTerm(double fy) const { return std::sin(p.FreqY * fy - 0.8 * v + p.Phase2); }
  double ringTerm(double dx, double dySquared, sineFn f) const {
    double r = std::sqrt(dx * dx + dySquared);
    return f(p.FreqRing * r - 1.6 * v + p.Phase3);
  }
  // The ring term of a row dy from the centre across w columns. A row as far above the centre as the
  // last was below has the same distances to the last bit, so keeps its terms.
  void ringTerms(double dy, size_t w) {
    if (dy * dy == dy2) return;
    dy2 = dy * dy;
    for (size_t x = 0; x < w; ++x) {
      auto fx = static_cast<double>(x);
      s4[x] = 2 * x > w ? s4[w - x] : ringTerm(fx - hw, dy2, sine);
    }
  }
  // Rough terms move a value less than 1e-13 from the exact one: a value 1e-9 or more from every cut
  // lies on the side of each that the exact value does. Most values lie in a slice of 0..1 near no
  // cut, found with one look-up.
  bool nearCut(double value) const {
    if (!nearSlice[static_cast<size_t>(clamp01(value) * (slices - 1))]) return false;
    return std::any_of(cuts.begin(), cuts.end(), [&](double c) { return std::fabs(value - c) < 1e-9; });
  }
  // The value of cell (x, y) from the maths library's sines, the row's s2 and ring distance.
  double exactAt(size_t x, size_t y, double s2) const {
    const size_t mirrored = 2 * x > s4.size() ? s4.size() - x : x;
    const auto fx = static_cast<double>(x);
    return plasmaValue(lineTerms::column(p, v, fx, exactSin), s2,
                       lineTerms::diagonal(p, v, fx + 2 * static_cast<double>(y), exactSin),
                       ringTerm(static_cast<double>(mirrored) - hw, dy2, exactSin));
  }

  const PlasmaParams& p;
  double v, hw;
  int h;
  sineFn sine;
  std::span<const double> cuts;
  static constexpr size_t slices = 257;
  std::array<bool, slices> nearSlice{};
  double dy2 = -1;
  const std::vector<double>*s1, *s3;
  std::vector<double> s4;
};

}  // namespace

Field PlasmaField(int w, int h, double t, const PlasmaParams& p, std::span<const double> cuts) {
  Field f = newGrid(w, h);
  plasma pl(w, h, t, p, cuts);
  for (size_t y = 0; y < f.size(); ++y) pl.row(f[y], y);
  return f;
}

namespace {

// A tunnel's phase by cell before time moves it, kept for the last size and parameters: an
// animation asks for the same tunnel on every frame, and the angle and depth are most of its work.
class tunnelPhases {
 public:
  const std::vector<double>& of(int w, int h, const TunnelParams& p) {
    if (w != w_ || h != h_ || !same(p)) {
      w_ = w;
      h_ = h;
      p_ = p;
      phases_.clear();
      double cx = w * p.CX, cy = h * p.CY;
      for (int y = 0; y < h; ++y) {
        double dy = 2 * (static_cast<double>(y) - cy);
        for (int x = 0; x < w; ++x) {
          double dx = static_cast<double>(x) - cx;
          double r = std::sqrt(dx * dx + dy * dy);
          double depth = 1 / ((r + 0.0001) * 0.14 + 0.02);
          phases_.push_back(p.Twist * std::atan2(dy, dx) + p.Depth * depth);
        }
      }
    }
    return phases_;
  }

 private:
  bool same(const TunnelParams& p) const {
    return p.CX == p_.CX && p.CY == p_.CY && p.Depth == p_.Depth && p.Twist == p_.Twist;
  }
  int w_ = -1, h_ = -1;
  TunnelParams p_;
  std::vector<double> phases_;
};

}  // namespace

Field TunnelField(int w, int h, double t, const TunnelParams& p) {
  Field f = newGrid(w, h);
  t = finite(t);
  thread_local tunnelPhases kept;
  const std::vector<double>& phase = kept.of(std::max(w, 0), static_cast<int>(f.size()), p);
  for (size_t y = 0, at = 0; y < f.size(); ++y) {
    for (size_t x = 0; x < f[y].size(); ++x, ++at) f[y][x] = clamp01(0.5 * (std::sin(phase[at] - p.Speed * t) + 1));
  }
  return f;
}

Field RainField(int w, int h, double t, const RainParams& p) {
  Field f = newGrid(w, h);
  if (f.empty()) return f;
  t = finite(t);
  double tail = std::max(p.Tail, 1.0);
  double span = h + tail;
  for (size_t x = 0; x < f[0].size(); ++x) {
    if (!(Hash01(x, p.Seed, 777) < p.Density)) continue;
    double speed = p.SpeedMin + (p.SpeedMax - p.SpeedMin) * Hash01(x, p.Seed, 1);
    double head = wrap(t * speed + Hash01(x, p.Seed, 2) * span, span) - tail;
    for (size_t y = 0; y < f.size(); ++y) {
      double d = head - static_cast<double>(y);
      if (d >= 0) f[y][x] = clamp01(1 - d / tail);
    }
  }
  return f;
}

Field StarField(int w, int h, double t, const StarParams& p) {
  Field f = newGrid(w, h);
  if (w <= 0 || h <= 0) return f;
  t = finite(t);
  double want = static_cast<double>(w) * h * std::max(p.Density, 0.0);
  int count = want >= maxStars ? maxStars : static_cast<int>(want);
  double radius = std::hypot(w / 2.0, static_cast<double>(h)) + 1;
  for (int i = 0; i < count; ++i) {
    double angle = 2 * std::numbers::pi * Hash01(i, p.Seed, 11);
    double rate = (Hash01(i, p.Seed, 12) + 0.5) * p.Speed;
    double z = wrap(t * rate + Hash01(i, p.Seed, 13), 1);
    double dist = std::pow(z, 1.7) * radius;
    double b = 0.25 + 0.75 * z;
    double c = std::cos(angle), s = std::sin(angle);
    plot(f, w / 2.0 + c * dist, h / 2.0 + s * dist * 0.5, b);
    plot(f, w / 2.0 + c * dist * 0.93, h / 2.0 + s * dist * 0.93 * 0.5, 0.45 * b);
  }
  return f;
}

Field FireField(int w, int h, double t, const FireParams& p) {
  Field f = newGrid(w, h);
  t = finite(t);
  for (size_t y = 0; y < f.size(); ++y) {
    double fy = static_cast<double>(y);
    double lift = (h - fy - 1) / std::max(h - 1, 1);  // 0 at the bottom, 1 at the top
    double sway = std::sin(1.3 * t + 4 * lift) * p.Sway;
    for (size_t x = 0; x < f[y].size(); ++x) {
      double sx = sway + static_cast<double>(x);
      double m1 = SmoothNoise(p.Seed, 0.22 * sx, 0.5 * p.Rise * t + 0.45 * fy);
      double m2 = SmoothNoise(p.Seed + 1, 0.55 * sx + 17, p.Rise * t + 0.9 * fy);
      f[y][x] = clamp01((0.35 * m2 + 0.65 * m1 + 0.3) * (1 - 1.25 * lift));  // the top fifth stays dark
    }
  }
  return f;
}

Field SideField(int w, int h, double t, const SideParams& p, std::span<const double> cuts) {
  Field f = newGrid(w, h);
  // Only every third row of the triple-height plasma is shown, so only those are worked out.
  plasma pl(w, 3 * std::max(h, 0), t, p.Plasma, cuts);
  // The envelope hangs on the column alone.
  thread_local std::vector<double> envelope;
  envelope.resize(static_cast<size_t>(std::max(w, 0)));
  for (size_t x = 0; x < envelope.size(); ++x) envelope[x] = SideEnvelope(static_cast<int>(x), p.Lead, p.Fade);
  for (size_t y = 0; y < f.size(); ++y) pl.row(f[y], 3 * y, envelope);
  return f;
}

}  // namespace nuvrel::fx
