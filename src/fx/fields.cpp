#include <algorithm>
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

// A plasma's terms that hang on one number, the column's (sin(FreqX x + v + Phase1)) and the
// diagonal's, x + 2y (sin(FreqDiag d + 1.3v + Phase3)): kept for the last parameters and moment and
// grown as asked, since the band and the masthead's sides draw one plasma at one moment.
class lineTerms {
 public:
  const std::vector<double>& columns(const PlasmaParams& p, double v, size_t n) {
    use(p, v);
    return grow(s1_, n, [&](double x) { return std::sin(p.FreqX * x + v + p.Phase1); });
  }
  const std::vector<double>& diagonals(const PlasmaParams& p, double v, size_t n) {
    use(p, v);
    return grow(s3_, n, [&](double d) { return std::sin(p.FreqDiag * d + 1.3 * v + p.Phase3); });
  }

 private:
  void use(const PlasmaParams& p, double v) {
    const auto key = std::tie(p.FreqX, p.FreqDiag, p.Phase1, p.Phase3);
    if (v == v_ && key == std::tie(p_.FreqX, p_.FreqDiag, p_.Phase1, p_.Phase3)) return;
    p_ = p;
    v_ = v;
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
  std::vector<double> s1_, s3_;
};

// The plasma of a w × h field, row by row. The column and diagonal terms are lineTerms'; the ring
// term is worked out once per pair of columns mirrored about the centre, whose distances are equal
// to the last bit.
class plasma {
 public:
  plasma(int w, int h, double t, const PlasmaParams& p) : p(p), v(p.Speed * finite(t)), hw(w / 2.0), h(h) {
    const auto cols = static_cast<size_t>(std::max(w, 0));
    thread_local lineTerms kept;
    s1 = &kept.columns(p, v, cols);
    s3 = &kept.diagonals(p, v, cols + 2 * static_cast<size_t>(std::max(h - 1, 0)));
    s4.resize(cols);
  }
  // Row y of the field; out holds the field's w values.
  void row(std::vector<double>& out, size_t y) {
    auto fy = static_cast<double>(y);
    double s2 = std::sin(p.FreqY * fy - 0.8 * v + p.Phase2);
    ringTerms(2 * fy - h, out.size());  // rows count double, so rings look round on tall cells
    for (size_t x = 0; x < out.size(); ++x) {
      out[x] = clamp01((0.25 * ((*s1)[x] + s2 + (*s3)[x + 2 * y] + s4[x]) + 1) * 0.5);
    }
  }

 private:
  // The ring term of a row dy from the centre across w columns. A row as far above the centre as the
  // last was below has the same distances to the last bit, so keeps its terms.
  void ringTerms(double dy, size_t w) {
    if (dy * dy == dy2) return;
    dy2 = dy * dy;
    for (size_t x = 0; x < w; ++x) {
      auto fx = static_cast<double>(x);
      if (2 * x > w) {
        s4[x] = s4[w - x];
      } else {
        double r = std::sqrt((fx - hw) * (fx - hw) + dy2);
        s4[x] = std::sin(p.FreqRing * r - 1.6 * v + p.Phase3);
      }
    }
  }

  const PlasmaParams& p;
  double v, hw;
  int h;
  double dy2 = -1;
  const std::vector<double>*s1, *s3;
  std::vector<double> s4;
};

}  // namespace

Field PlasmaField(int w, int h, double t, const PlasmaParams& p) {
  Field f = newGrid(w, h);
  plasma pl(w, h, t, p);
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

Field SideField(int w, int h, double t, const SideParams& p) {
  Field f = newGrid(w, h);
  // Only every third row of the triple-height plasma is shown, so only those are worked out.
  plasma pl(w, 3 * std::max(h, 0), t, p.Plasma);
  // The envelope hangs on the column alone.
  thread_local std::vector<double> envelope;
  envelope.resize(static_cast<size_t>(std::max(w, 0)));
  for (size_t x = 0; x < envelope.size(); ++x) envelope[x] = SideEnvelope(static_cast<int>(x), p.Lead, p.Fade);
  for (size_t y = 0; y < f.size(); ++y) {
    pl.row(f[y], 3 * y);
    for (size_t x = 0; x < f[y].size(); ++x) f[y][x] *= envelope[x];
  }
  return f;
}

}  // namespace nuvrel::fx
