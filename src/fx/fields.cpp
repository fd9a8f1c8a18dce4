#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

Field PlasmaField(int w, int h, double t, const PlasmaParams& p) {
  Field f = newGrid(w, h);
  double v = p.Speed * finite(t);
  double hw = w / 2.0;
  for (size_t y = 0; y < f.size(); ++y) {
    auto fy = static_cast<double>(y);
    double s2 = std::sin(p.FreqY * fy - 0.8 * v + p.Phase2);
    double dy = 2 * fy - h;  // rows count double, so rings look round on tall cells
    for (size_t x = 0; x < f[y].size(); ++x) {
      auto fx = static_cast<double>(x);
      double s1 = std::sin(p.FreqX * fx + v + p.Phase1);
      double s3 = std::sin(p.FreqDiag * (fx + 2 * fy) + 1.3 * v + p.Phase3);
      double r = std::sqrt((fx - hw) * (fx - hw) + dy * dy);
      double s4 = std::sin(p.FreqRing * r - 1.6 * v + p.Phase3);
      f[y][x] = clamp01((0.25 * (s1 + s2 + s3 + s4) + 1) * 0.5);
    }
  }
  return f;
}

Field TunnelField(int w, int h, double t, const TunnelParams& p) {
  Field f = newGrid(w, h);
  t = finite(t);
  double cx = w * p.CX, cy = h * p.CY;
  for (size_t y = 0; y < f.size(); ++y) {
    double dy = 2 * (static_cast<double>(y) - cy);
    for (size_t x = 0; x < f[y].size(); ++x) {
      double dx = static_cast<double>(x) - cx;
      double r = std::sqrt(dx * dx + dy * dy);
      double depth = 1 / ((r + 0.0001) * 0.14 + 0.02);
      f[y][x] = clamp01(0.5 * (std::sin(p.Twist * std::atan2(dy, dx) + p.Depth * depth - p.Speed * t) + 1));
    }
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
  if (f.empty() || f[0].empty()) return f;
  Field plasma = PlasmaField(w, 3 * h, t, p.Plasma);
  for (size_t y = 0; y < f.size(); ++y)
    for (size_t x = 0; x < f[y].size(); ++x)
      f[y][x] = plasma[3 * y][x] * SideEnvelope(static_cast<int>(x), p.Lead, p.Fade);
  return f;
}

}  // namespace nuvrel::fx
