#include "tui/themes/anim.hpp"

#include <algorithm>

#include "art/color.hpp"
#include "art/font.hpp"
#include "base/strutil.hpp"
#include "fx/fx.hpp"
#include "term/utf8.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

std::string blanks(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }

// Code points of s once trailing blanks are dropped.
int runeCount(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int n = 0;
  while (!s.empty()) {
    auto [cp, size] = term::DecodeOneUTF8(s);
    s.remove_prefix(std::max<size_t>(size, 1));
    ++n;
  }
  return n;
}

}  // namespace

int64_t themeGeneration(const Model& m) { return m.thm ? m.thm->gen : 0; }

chromeRowsT chromeRows(const drawCtx& dc, const geometry& g) {
  const Model& m = dc.m;
  if (g.tier == Tier::TooSmall || m.splash || m.saver || onboarding(m) || m.h <= 17) return {};
  int band = bandMode(m) != "off" && g.bodyH >= 9 ? 1 : 0;
  if (m.h < 24 || !mastheadArt(m)) return {band, 0, 0};
  if (m.h >= 30 && g.bodyH - band - 5 >= 8) return {band, 5, 1};
  if (g.bodyH - band - 3 >= 8) return {band, 3, 0};
  return {band, 0, 0};
}

std::string wordmarkName(const Model& m) { return std::string(strutil::TrimSpace(cleanTitle(splashName(m)))); }

namespace {

// The wordmark's rows, the cells each fills, the widest row's and the blank columns left of it.
struct wordmark {
  std::string name;
  int w = -1;
  std::optional<std::vector<std::string>> rows;
  std::vector<int> widths;
  int aw = 0, lead = 0;
};

const wordmark& madeWordmark(const Model& m) {
  // Asked for by the geometry and the masthead on every frame of the band: made again only for
  // another name or width.
  thread_local wordmark kept;
  std::string name = splashName(m);
  if (kept.w != m.w || kept.name != name) {
    art::Rendered r = art::RenderSize(wordmarkName(m), true, m.w - 2);
    kept = {std::move(name), m.w, r.ok ? std::optional(std::move(r.rows)) : std::nullopt, {}};
    if (kept.rows) {
      for (const auto& row : *kept.rows) kept.widths.push_back(widthOf(row));
      kept.aw = widthOf(artRowWidth(*kept.rows));
      kept.lead = mastheadLead(m, *kept.rows);
    }
  }
  return kept;
}

}  // namespace

const std::optional<std::vector<std::string>>& mastheadArt(const Model& m) { return madeWordmark(m).rows; }

std::string artRowWidth(const std::vector<std::string>& rows) {
  int n = 0;
  for (const auto& r : rows) n = std::max(n, runeCount(r));
  return blanks(n);
}

int mastheadLead(const Model& m, const std::vector<std::string>& rows) {
  int lead = (m.w - widthOf(artRowWidth(rows))) / 2;
  return lead < 1 ? 0 : lead;
}

namespace {

// n blanks appended to s.
void addBlanks(std::string& s, int n) { s.append(static_cast<size_t>(std::max(n, 0)), ' '); }

// The wordmark along the gradient between its animated sides, with the blank rows about it, written
// over out's rows.
void paintMasthead(const drawCtx& dc, std::vector<std::string>& out) {
  const Model& m = dc.m;
  const wordmark& mark = madeWordmark(m);
  const auto& artRows = mark.rows;
  const size_t artH = artRows ? artRows->size() : 3;
  out.resize(static_cast<size_t>(2 * std::max(m.geo.mastPad, 0)) + artH);
  for (auto& row : out) row.clear();
  size_t at = 0;
  for (int i = 0; i < m.geo.mastPad; ++i) addBlanks(out[at++], m.w);
  if (artRows) {
    const Theme& th = modelTheme(m);
    double t = animT(dc);
    bool on = bandMode(m) == "on";
    double phase = on ? 0.1 + 0.12 * t : 0.1;
    double shineT = on ? art::Fract(t / 2.6) : 0;
    bool shine = on;
    double lift = 0;
    if (hoverOn(m) && m.hv.cur.kind == hoverKind::chrome) {
      lift = 0.45;
      shine = true;
    }
    const int lead = mark.lead, aw = mark.aw;
    const std::vector<mastFXRow>& sides = mastheadFX(dc, lead, aw);
    thread_local std::vector<std::string> painted;
    paintArt(painted, *artRows, th.Gradient(), shine, phase, shineT, lift, th);
    // Painting adds styles alone: a painted row fills what its letters fill, so a row that fits is
    // put together without measuring it again.
    for (size_t i = 0; i < painted.size(); ++i) {
      const int has = mark.widths[i];
      std::string& row = out[at++];
      if (i < sides.size()) {
        if (has <= aw) {
          row += sides[i].left;
          row += painted[i];
          addBlanks(row, aw - has);
          row += sides[i].right;
        } else {
          row = paintedExactly(sides[i].left + paintedExactly(painted[i], aw) + sides[i].right, m.w);
        }
      } else if (lead + has <= m.w) {
        addBlanks(row, lead);
        row += painted[i];
        addBlanks(row, m.w - lead - has);
      } else {
        row = paintedExactly(blanks(lead) + painted[i], m.w);
      }
    }
  } else {
    for (int i = 0; i < 3; ++i) addBlanks(out[at++], m.w);
  }
  for (int i = 0; i < m.geo.mastPad; ++i) addBlanks(out[at++], m.w);
}

}  // namespace

lines mastheadView(const drawCtx& dc) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const bool hovered = hoverOn(m) && m.hv.cur.kind == hoverKind::chrome;
  mastKey key;
  key.fx = {animFrameT(dc).first, m.w, 0, 0, themeGeneration(m), hovered ? 1.0 : 0.0, th.Colored(), animationName(dc)};
  key.pad = m.geo.mastPad;
  key.band = bandMode(m);
  key.fxSetting = m.d.Config.UI.MastheadFX;
  key.name = splashName(m);
  key.profile = static_cast<uint8_t>(term::DefaultProfile());
  mastFXCache& c = mastFXOf(dc);
  if (c.mastOK && c.mastKey == key) return c.mastLines;
  paintMasthead(dc, c.mast);
  c.mastLines = paintedLines(c.mast, m.w);
  c.mastKey = std::move(key);
  c.mastOK = true;
  return c.mastLines;
}

std::string plasmaBand(const drawCtx& dc, const Theme& th, const std::vector<std::string_view>& ramp, double lift) {
  int w = std::max(dc.m.w, 0);
  double t = animT(dc);
  static const fx::PlasmaParams params = fx::NewPlasmaParams(fx::PlasmaSeed);
  // Coloured, a cell shows only its level and character: the plasma need only be exact near the cuts.
  fx::Field f = fx::PlasmaField(w, 1, t, params, th.Colored() ? paintCuts(ramp.size()) : std::span<const double>());
  std::vector<double>& row = f.empty() ? f.emplace_back() : f[0];
  row.resize(static_cast<size_t>(w));
  if (!th.Colored()) {
    term::Style d = th.Dim;
    return paintedExactly(bandSpan(row, ramp, 0, w, {d, d, d, d}), w);
  }
  // Coloured, the plasma's glyphs are painted as cells along the main gradient.
  const rampGlyphs glyph(ramp);
  thread_local std::vector<animCell> cells;
  cells.resize(static_cast<size_t>(w));
  for (size_t x = 0; x < cells.size(); ++x) cells[x] = {row[x], glyph(row[x])};
  std::string out;
  paintCellsExactly(out, th, dc.m.w, cells, 0, false, t, lift, w);
  return out;
}

void onAnimTick(Model& m, const animTickMsg&) {
  m.animRunning = false;
  if (!animActive(m)) return;
  ++m.animFrame;
  if (m.saver) ++m.saver->frame;
}

}  // namespace nuvrel::tui
