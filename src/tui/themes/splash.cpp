/*
 * Draws one frame of the splash from the frame number, so the same frame and size give the same
 * rows. The tier picks an effect field, every row is painted from it, and the rows behind the name
 * and the hint are then painted again with a blank box cut into them. The field values are kept
 * beside the painted rows for that second pass. The name comes in block letters when they fit,
 * otherwise as one line of text.
 */
#include "tui/themes/splash.hpp"

#include <algorithm>
#include <cmath>

#include "art/color.hpp"
#include "art/font.hpp"
#include "base/url.hpp"
#include "fx/fx.hpp"
#include "term/utf8.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/themes/ramps.hpp"
#include "tui/themes/saverframe.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

// Starts the hash and is added again at every step, so a value of zero still changes the state.
constexpr uint64_t golden = 0x9e3779b97f4a7c15ULL;

struct splashField {
  fx::Field field;
  fx::Ramp ramp;
};

// The seed is fixed, so t alone moves the picture. The tunnel and the rain share typeRamp; the
// plasma has its own shading.
splashField fieldFor(Tier tier, int w, int h, double t) {
  switch (tier) {
    case Tier::Standard: return {fx::TunnelField(w, h, t, fx::NewTunnelParams(fx::SplashSeed)), typeRamp};
    case Tier::Wide: return {fx::PlasmaField(w, h, t, fx::NewPlasmaParams(fx::SplashSeed)), fx::ShadeRamp};
    default: return {fx::RainField(w, h, t, fx::NewRainParams(fx::SplashSeed)), typeRamp};
  }
}

// Each character j of n has a moment x = 0.75 * j / n plus up to 0.25 of noise, and shows once
// frame / 10 reaches it. With j = 10 and n = 20, x lies from 0.375 up to 0.625, so the character
// shows between frames 4 and 7. Left parts therefore come first, with a ragged edge.
std::string revealRow(std::string_view row, int i, int64_t frame) {
  int n = 0;
  // At least one byte goes each time, so the loop ends even if a decode reports length 0. The loop
  // below steps alike, which keeps j below n.
  for (std::string_view s = row; !s.empty(); ++n) s.remove_prefix(std::max<size_t>(term::DecodeOneUTF8(s).second, 1));
  std::string out;
  const double now = static_cast<double>(frame) / 10;
  for (int j = 0; !row.empty(); ++j) {
    size_t len = std::max<size_t>(term::DecodeOneUTF8(row).second, 1);
    std::string_view ch = row.substr(0, len);
    row.remove_prefix(len);
    // The frame is left out of this hash: a character keeps its moment and, once shown, stays
    // shown.
    const double x = 0.75 * j / n + 0.25 * hashUnit(j, i, 42);
    if (now >= x) {
      // In the last 0.3, about three frames, a letter flickers, and a blank does so with a chance
      // of about 0.3. These hashes take the frame in, so the glyph changes from frame to frame.
      out += ch;
    } else if (now >= x - 0.3 && (ch != " " || hashUnit(j, i, frame, 7) < 0.3)) {
      out += flickerGlyphs[static_cast<size_t>(std::floor(hashUnit(j, i, frame, 9) * 8)) % flickerGlyphs.size()];
    } else {
      out += ' ';
    }
  }
  return out;
}

}  // namespace

// The first name that is not empty wins; empty when the server address does not parse either.
std::string splashName(const Model& m) {
  if (!m.boardName.empty()) return m.boardName;
  if (!m.d.HomeName.empty()) return m.d.HomeName;
  if (auto u = url::Parse(m.d.Config.Server)) return cleanTitle(u->host);
  return {};
}

double hashUnitOf(std::span<const uint64_t> values) {
  uint64_t h = golden;
  for (uint64_t v : values) {
    h ^= (h << 6) + v + (h >> 2) + golden;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 31;
  }
  h *= 0x94d049bb133111ebULL;
  // The low 24 bits over 2^24: the largest result is 16777215 / 16777216, so 1 is never reached
  // and floor(x * 8) stays within 0 to 7.
  return static_cast<double>((h ^ (h >> 29)) & 0xffffff) / 16777216.0;
}

std::optional<std::vector<std::string>> splashArt(std::string_view name, int w, int h) {
  for (bool small : {false, true}) {
    if (h < (small ? 7 : 10)) continue;
    if (art::Rendered r = art::RenderSize(name, small, w - 2); r.ok && !r.rows.empty()) return std::move(r.rows);
  }
  return std::nullopt;
}

paintSettings splashPaint(int64_t frame, bool reduced) {
  if (reduced) return {.phase = 0.1};
  double t = static_cast<double>(frame) / 12;
  return {.phase = 0.1 + 0.18 * t, .shineT = art::Fract(t / 2.2), .shine = true};
}

std::vector<std::string> splashReveal(const std::vector<std::string>& rows, int64_t frame, bool reduced) {
  // Every moment in revealRow is below 1, so from frame 10 on the whole name is in view.
  if (reduced || frame >= 10) return rows;
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) out.push_back(revealRow(rows[i], static_cast<int>(i), frame));
  return out;
}

namespace {

// The splash's rows as painted, each exactly w cells.
std::vector<std::string> splashRows(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  std::vector<std::string> rows(static_cast<size_t>(std::max(h, 0)));
  if (w <= 0) return rows;
  // A model without splash state is drawn as the still picture too.
  const bool reduced = !m.splash || m.splash->reduce;
  const int64_t frame = reduced ? 0 : m.splash->frame;
  const double t = reduced ? 3 : static_cast<double>(frame) / 12;
  const Theme& th = modelTheme(m);
  const auto [field, ramp] = fieldFor(dc.geo().tier, w, h, t);
  const paintSettings ps = splashPaint(frame, reduced);
  const BandStyles bands = gradientBands(th.Gradient(), ps.phase, 0.6, th);
  // Kept because boxRow cuts its box into the field's values, not into a painted row.
  std::vector<std::vector<double>> fr(rows.size());
  for (int r = 0; r < h; ++r) {
    fr[static_cast<size_t>(r)] = fieldRowOf(field, r, w);
    rows[static_cast<size_t>(r)] = paintedExactly(bandSpan(fr[static_cast<size_t>(r)], ramp, 0, w, bands), w);
  }
  auto place = [&](int r, int left, int right, int x, std::string_view text, int tw) {
    // Callers may name a row off the screen, such as the hint's on a low one; it is dropped here.
    if (r < 0 || r >= h) return;
    rows[static_cast<size_t>(r)] = boxRow(fr[static_cast<size_t>(r)], ramp, bands, w, left, right, x, text, tw);
  };
  const std::string name = splashName(m);
  // The hint comes at frame 12, one second in, after the name is whole.
  const bool hinted = reduced || frame > 11;
  const std::string hint = hinted ? fitTrimmed("press any key", w) : std::string();

  if (auto art = splashArt(name, w, h)) {
    const std::vector<std::string> painted =
        paintArt(splashReveal(*art, frame, reduced), th.Gradient(), ps.shine, ps.phase, ps.shineT, ps.lift, th);
    const int R = static_cast<int>(art->size());
    const int aw = cw((*art)[0]);
    // With h = 24 and R = 6, top is 7: letters on rows 7 to 12, blank box rows 6 and 13, the hint
    // on 14. At least 1 leaves room for the blank row above.
    const int top = std::max((h - R - 3) / 2, 1);
    const int ax = (w - aw) / 2;
    for (int r = top - 1; r <= top + R; ++r) {
      bool artRow = r >= top && r < top + R;
      place(r, ax - 3, ax + aw + 3, ax, artRow ? std::string_view(painted[static_cast<size_t>(r - top)]) : "",
            artRow ? aw : 0);
    }
    if (top + R + 1 < h && !hint.empty()) {
      const int hw = cw(hint);
      const int x = (w - hw) / 2;
      place(top + R + 1, x - 2, x + hw + 2, x, th.Dim.Render(hint), hw);
    }
    return rows;
  }

  // From five rows up the name moves one row above the middle to balance the hint two rows below.
  // With h = 4 the name is on row 2 and the hint's row 4 falls off the screen.
  const int c = h / 2 - (h >= 5 ? 1 : 0);
  auto line = [&](int r, std::string_view text, bool strong) {
    if (text.empty()) return;
    int tw = cw(text);
    int margin = 2;
    std::string shown(text);
    // Without room for two blank cells on each side, the text is fitted to the full width and the
    // margin goes.
    if (w < tw + 4) {
      shown = Fit(text, w);
      tw = cw(shown);
      margin = 0;
    }
    const int x = (w - tw) / 2;
    place(r, x - margin, x + tw + margin, x, (strong ? th.Primary : th.Dim).Render(shown), tw);
  };
  line(c, name, true);
  if (hinted) line(c + 2, "press any key", false);
  return rows;
}

}  // namespace

lines splashLines(const drawCtx& dc, int w, int h) { return paintedLines(splashRows(dc, w, h), w); }

}  // namespace nuvrel::tui
