/*
 * Composes one screensaver picture as a pure function of name, size, status and time. saverFrame
 * first paints each row with the field of the current effect, then replaces the rows that carry
 * the name and the status, boxRow repainting the field on both sides of a blank box around the
 * text. Field rows are kept unpainted for that second pass. The status goes on last, in a row the
 * name is kept out of.
 */
#include "tui/themes/saverframe.hpp"

#include <algorithm>
#include <cmath>

#include "art/color.hpp"
#include "art/font.hpp"
#include "fx/fx.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/ramps.hpp"

namespace nuvrel::tui {

namespace {

// Tries the large letters, then the small. Two rows beyond the letters' height are required, for
// the blank margin above and below; when neither size fits, the caller falls back to plain text.
std::optional<std::vector<std::string>> saverArt(std::string_view name, int w, int free) {
  for (bool small : {false, true}) {
    if (free < art::Height(small) + 2) continue;
    if (art::Rendered r = art::RenderSize(name, small, w - 2); r.ok && !r.rows.empty()) return std::move(r.rows);
  }
  return std::nullopt;
}

}  // namespace

std::vector<double> fieldRowOf(const fx::Field& f, int r, int w) {
  std::vector<double> row = r >= 0 && r < static_cast<int>(f.size()) ? f[static_cast<size_t>(r)] : std::vector<double>{};
  // A missing or short row is filled with zeros, so callers can rely on w values.
  row.resize(static_cast<size_t>(std::max(w, 0)));
  return row;
}

std::string fitTrimmed(std::string_view text, int w) {
  // Trailing spaces would count in the width that placing and centring go by.
  std::string s = Fit(text, w);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The box covers columns left up to but not including right, cut to the screen. With w = 80, left
// = -3, right = 23, x = 0 and tw = 20, the text starts at column 0, 3 blanks follow and the field
// resumes at 23. tw is passed in because text may already carry styling.
std::string boxRow(std::span<const double> fieldRow, fx::Ramp ramp, const BandStyles& bands, int w, int left,
                   int right, int x, std::string_view text, int tw) {
  left = std::max(left, 0);
  right = std::min(right, w);
  if (left >= right) return paintedExactly(bandSpan(fieldRow, ramp, 0, w, bands), w);
  x = std::max(x, left);
  std::string out = bandSpan(fieldRow, ramp, 0, left, bands);
  out += blank(x - left);
  out += text;
  out += blank(std::max(right - x - tw, 0));
  out += bandSpan(fieldRow, ramp, right, w, bands);
  return paintedExactly(out, w);
}

saverFX saverField(int w, int h, double t, double cycle, const Theme& th) {
  // Five effects take turns: with a cycle of 20, t = 45 gives 2, the tunnel, and t = 100 starts
  // over. The floor of 1 keeps a zero cycle out of the division.
  const auto k = static_cast<int64_t>(std::floor(std::max(t, 0.0) / std::max(cycle, 1.0))) % 5;
  w = std::max(w, 0);
  h = std::max(h, 0);
  switch (k) {
    case 1: return {fx::StarField(w, h, t, fx::NewStarParams(fx::SaverSeed)), starRamp, th.Gradient()};
    case 2: return {fx::TunnelField(w, h, t, fx::NewTunnelParams(fx::SaverSeed)), typeRamp, th.Gradient()};
    case 3: return {fx::FireField(w, h, t, fx::NewFireParams(fx::SaverSeed)), fx::ShadeRamp, th.WarmGradient()};
    case 4: return {fx::RainField(w, h, t, fx::NewRainParams(fx::SaverSeed)), typeRamp, th.Gradient()};
    default: return {fx::PlasmaField(w, h, t, fx::NewPlasmaParams(fx::SaverSeed)), fx::ShadeRamp, th.Gradient()};
  }
}

// travel is divided by the room n, so a wider room takes longer to cross: 3.2 * t over 64 cells
// advances the cycle by 1 every 20 seconds. No room gives 0 before the division.
int bouncePos(int n, double travel, double phase) {
  if (n < 1) return 0;
  return static_cast<int>(std::lround(n * art::Cycle(travel / n + phase)));
}

std::vector<std::string> saverFrame(std::string_view name, int w, int h, std::string_view status, double t,
                                    double cycle, const Theme& th) {
  if (w < 1 || h < 1) return {};
  const saverFX sf = saverField(w, h, t, cycle, th);
  const BandStyles bands = gradientBands(sf.gradient, 0.08 * t, 0.7, th);
  std::vector<std::vector<double>> fr;
  std::vector<std::string> rows;
  for (int r = 0; r < h; ++r) {
    fr.push_back(fieldRowOf(sf.field, r, w));
    rows.push_back(paintedExactly(bandSpan(fr.back(), sf.ramp, 0, w, bands), w));
  }
  auto place = [&](int r, int left, int right, int x, std::string_view text, int tw) {
    rows[static_cast<size_t>(r)] = boxRow(fr[static_cast<size_t>(r)], sf.ramp, bands, w, left, right, x, text, tw);
  };
  // The last row is held for the status even when that is empty. A screen of one row gives it to
  // the name, and the status is left out.
  const int f = h > 1 ? h - 1 : h;
  if (auto letters = saverArt(name, w, f)) {
    const int R = static_cast<int>(letters->size());
    const int aw = cw((*letters)[0]);
    const int x = bouncePos(std::max(w - aw, 0), 3.2 * t, 0.31);
    const int y = bouncePos(std::max(f - R, 0), 0.9 * t, 0.58);
    const std::vector<std::string> painted =
        paintArt(*letters, th.Colored() ? sf.gradient : th.Gradient(), true, 0.15 + 0.1 * t, art::Fract(t / 3), 0, th);
    // Rows -1 and R are the blank margins; at the top or bottom edge the one that falls outside is
    // skipped.
    for (int m = -1; m <= R; ++m) {
      if (y + m < 0 || y + m >= f) continue;
      const bool artRow = m >= 0 && m < R;
      place(y + m, x - 3, x + aw + 3, x, artRow ? std::string_view(painted[static_cast<size_t>(m)]) : "",
            artRow ? aw : 0);
    }
  } else if (std::string shown = fitTrimmed(name, w); !shown.empty()) {
    const int nw = cw(shown);
    const int x = bouncePos(std::max(w - nw, 0), 3.2 * t, 0.31);
    const int y = bouncePos(std::max(f - 1, 0), 0.9 * t, 0.58);
    place(y, x - 2, x + nw + 2, x, th.Primary.Render(shown), nw);
  }
  if (!status.empty() && h > 1) {
    const std::string s = fitTrimmed(status, w);
    const int sw = cw(s);
    // With w = 80 and a status of 21 cells, the text starts at column 29 in a box from 27 up to
    // 52.
    const int v = (w - sw) / 2;
    place(h - 1, v - 2, v + sw + 2, v, th.Dim.Render(s), sw);
  }
  return rows;
}

}  // namespace nuvrel::tui
