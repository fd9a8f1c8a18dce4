#include "tui/themes/headeranim.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "art/color.hpp"
#include "fx/fx.hpp"
#include "term/utf8.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/core/view_memo.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/cellanims.hpp"
#include "tui/themes/ramps.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view lineRamp[] = {" ", "·", "─", "━", "━"};

std::vector<std::string_view> ramp(std::span<const std::string_view> r) { return {r.begin(), r.end()}; }

bool blank(const animCell& c) { return c.g == 0 || c.g == U' '; }

// A code point's UTF-8 and the cells it fills: the few characters of a frame are encoded and
// measured once, not the frame's text after every painting.
struct glyph {
  char32_t g = 0;
  int w = 1;
  uint8_t len = 0;
  std::array<char, 4> utf8{};
};

const glyph& glyphOf(char32_t g) {
  thread_local std::array<glyph, 64> seen{};
  glyph& s = seen[g % seen.size()];
  if (s.g != g || s.len == 0) {
    std::string u;
    term::AppendUTF8(u, g);
    s = {g, term::ClusterWidth(u), static_cast<uint8_t>(std::min(u.size(), s.utf8.size())), {}};
    std::copy_n(u.begin(), s.len, s.utf8.begin());
  }
  return s;
}

// animShade for each intensity step at one lift, by channel value: scaling, paling and quantising
// work on each channel alone, so a shade is three look-ups instead of the colour maths.
class shadeTable {
 public:
  void use(double lift) {
    if (made_ && lift == lift_) return;
    for (size_t step = 0; step < steps_.size(); ++step) {
      const double level = static_cast<double>(step) / animLevels;
      for (int c = 0; c < 256; ++c) {
        const auto grey = static_cast<uint8_t>(c);
        steps_[step][static_cast<size_t>(c)] = animShade(RGB{grey, grey, grey}, level, lift).R;
      }
    }
    lift_ = lift;
    made_ = true;
  }
  RGB of(RGB base, size_t step) const {
    const auto& t = steps_[step];
    return {t[base.R], t[base.G], t[base.B]};
  }

 private:
  std::array<std::array<uint8_t, 256>, animLevels + 1> steps_{};
  double lift_ = 0;
  bool made_ = false;
};

// A frame's cell colours by screen column and intensity step, with their keys: the band and the
// masthead's sides paint the same columns along the same gradient, each cell once a frame, so
// each column's place on the gradient and each colour are worked out once. A column's colours carry
// the frame they were made for, so a new frame forgets them all without touching them. What a cell
// asks for is held in whole words: a byte written would, to the compiler, be any of them.
class columnColours {
 public:
  struct shade {
    uint32_t key = 0;
    uint32_t rgb = 0;  // the colour, 0xRRGGBB
  };
  // For cells painted along p at this phase and lift across w columns; forgets the others.
  void use(const Palette& p, int w, double phase, double lift, bool snapped) {
    if (p == p_ && w == w_ && phase == phase_ && lift == lift_ && snapped == snapped_) return;
    p_ = p;
    w_ = w;
    phase_ = phase;
    lift_ = lift;
    snapped_ = snapped;
    if (++frame_ == 0) {  // the count wrapped: no column may pass for made
      cols_.assign(cols_.size(), {});
      frame_ = 1;
    }
    shades_.use(lift);
  }
  // Room for columns [0, n).
  void cover(size_t n) {
    if (cols_.size() < n) cols_.resize(n);
  }
  // The colour animColour gives a cell at this intensity step in column x, covered.
  shade at(size_t x, int step, const Theme& th) {
    column& col = cols_[x];
    if (col.frame != frame_ || (col.made >> step & 1) == 0) make(col, x, step, th);
    return col.steps[static_cast<size_t>(step)];
  }
  // The same for a column left of the screen, worked out each time.
  shade left(int x, int step, const Theme& th) const {
    return shadeOf(animShade(animBase(p_, x, w_, phase_), static_cast<double>(step) / animLevels, lift_), th);
  }
  static RGB colourOf(shade s) {
    return {static_cast<uint8_t>(s.rgb >> 16), static_cast<uint8_t>(s.rgb >> 8), static_cast<uint8_t>(s.rgb)};
  }

 private:
  struct column {
    uint32_t frame = 0;
    uint32_t made = 0;  // a bit for each step worked out
    RGB base;
    std::array<shade, animLevels + 1> steps;
  };
  void make(column& col, size_t x, int step, const Theme& th) {
    if (col.frame != frame_) {
      col.frame = frame_;
      col.base = animBase(p_, static_cast<int>(x), w_, phase_);
      col.made = 0;
    }
    col.steps[static_cast<size_t>(step)] = shadeOf(shades_.of(col.base, static_cast<size_t>(step)), th);
    col.made |= 1u << step;
  }
  static shade shadeOf(RGB c, const Theme& th) {
    return {fgKey(c, th), (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B};
  }
  Palette p_;
  int w_ = -1;
  double phase_ = 0, lift_ = 0;
  bool snapped_ = false;
  uint32_t frame_ = 0;
  std::vector<column> cols_;
  shadeTable shades_;
};

// A blank cell's key: no colour's.
constexpr uint32_t blankKey = ~0u;

}  // namespace

std::string themeAnimation(const Model& m) {
  const Theme& th = modelTheme(m);
  if (KnownAnimation(th.Animation())) return th.Animation();
  return BandAnimation(th.Band());
}

const std::vector<animDef>& animTable() {
  static const std::vector<animDef> table = {
      {"blocks", "the house plasma in shade blocks ░▒▓█", ramp(fx::ShadeRamp), false, {}},
      {"ascii", "the same plasma in type .:-=+*#%@", ramp(typeRamp), false, {}},
      {"lines", "the same plasma as thin rules ·─━", ramp(lineRamp), false, {}},
      {"rain", "code rain streaming outward from the name", {}, false, rainField},
      {"drift", "windblown rain slanting down from clouds and out from the name", {}, false, driftField},
      {"fall", "code rain falling straight down beside the name", {}, false, fallField},
      {"meter", "an equaliser of block bars bouncing beside the name", {}, false, meterField},
      {"skyline", "a blocky night city drifting outward, windows lit", {}, false, skylineField},
      {"pulse", "rings of shade blocks pulsing out from the name", {}, false, pulseField},
      {"embers", "blocky fire in the theme's warm colours", {}, true, embersField},
      {"warp", "stars streaming outward from the name at warp speed", {}, false, warpField},
      {"spiral", "a spiral of shade blocks turning slowly about the name", {}, false, spiralField},
  };
  return table;
}

const animDef& animByName(std::string_view name) {
  const auto& t = animTable();
  auto it = std::find_if(t.begin(), t.end(), [&](const animDef& d) { return d.name == name; });
  return it == t.end() ? t.front() : *it;
}

std::pair<int64_t, double> animFrameT(const drawCtx& dc) {
  if (bandMode(dc.m) == "on") return {dc.clockFrame(), animT(dc)};
  return {0, 3.0};
}

std::string animationChoice(const Model& m) {
  std::string picked = m.anim ? m.anim->session : std::string();
  if (picked == "theme") return themeAnimation(m);
  if (KnownAnimationChoice(picked)) return picked;
  const std::string& conf = m.d.Config.UI.Animation;
  if (KnownAnimationChoice(conf)) return conf;
  return themeAnimation(m);
}

std::string animationName(const drawCtx& dc) {
  std::string c = animationChoice(dc.m);
  if (c != "cycle") return c;
  return CycleAnimation(animFrameT(dc).second);
}

void animInit(Model& m) {
  if (!m.anim) m.anim = Box<animState>::make();
  const std::string& conf = m.d.Config.UI.Animation;
  if (conf.empty() || conf == "theme" || KnownAnimationChoice(conf)) return;
  notice(m, oneLine(cleanTitle("Animation " + conf + " (ui.animation) is not one this client knows, so the theme's (" +
                               themeAnimation(m) + ") is used.")));
}

mastFXCache& mastFXOf(const drawCtx& dc) {
  Box<mastFXCache>& kept = dc.kept().mastFX;
  if (!kept) kept = Box<mastFXCache>::make();
  return *kept;
}

styledLine bandFrame(const drawCtx& dc) {
  const Model& m = dc.m;
  const Theme& th = dc.th;
  bandKey key{animFrameT(dc).first, m.w, themeGeneration(m), 0, th.Colored(), animationName(dc)};
  mastFXCache& c = mastFXOf(dc);
  if (c.bandOK && c.bandKey == key) return c.band;
  c.band = bandIn(dc, th, key.anim);
  c.bandKey = std::move(key);
  c.bandOK = true;
  return c.band;
}

styledLine bandIn(const drawCtx& dc, const Theme& th, const std::string& anim) {
  const animDef& row = animByName(anim);
  // Both paint exactly the screen's width.
  return styledLine::sized(row.ramp.empty() ? cellBand(dc, th, row, 0) : plasmaBand(dc, th, row.ramp, 0),
                           std::max(dc.m.w, 0));
}

std::string cellBand(const drawCtx& dc, const animDef& row, double lift) { return cellBand(dc, dc.th, row, lift); }

std::string cellBand(const drawCtx& dc, const Theme& th, const animDef& row, double lift) {
  int w = std::max(dc.m.w, 0);
  double t = animT(dc);
  cellRows field = row.cell ? row.cell((w + 1) / 2, 1, false, t) : cellRows{};
  int c = w / 2;
  thread_local std::vector<animCell> cells;
  cells.assign(static_cast<size_t>(w), {});
  for (int i = 0; i < w; ++i) {
    int d = i < c ? c - i - 1 : i - c;
    if (field.empty() || d >= static_cast<int>(field[0].size())) continue;
    animCell cell = field[0][static_cast<size_t>(d)];
    if (i < c) cell.g = mirrorGlyph(cell.g);
    cells[static_cast<size_t>(i)] = cell;
  }
  std::string out;
  paintCellsExactly(out, th, dc.m.w, cells, 0, row.warm, t, lift, w);
  return out;
}

void paintCellsExactly(std::string& out, const Theme& th, int screenW, std::span<const animCell> cells, int x0,
                       bool warm, double t, double lift, int w) {
  out.clear();
  if (appendCells(out, th, screenW, cells, x0, warm, t, lift) != w) out = paintedExactly(out, w);
}

int appendCells(std::string& out, const Model& m, std::span<const animCell> cells, int x0, bool warm, double t,
                double lift) {
  return appendCells(out, modelTheme(m), m.w, cells, x0, warm, t, lift);
}

int appendCells(std::string& out, const Theme& th, int screenW, std::span<const animCell> cells, int x0, bool warm,
                double t, double lift) {
  const bool coloured = th.Colored();
  thread_local columnColours colours;
  // The cells' colours first, then the bytes, a run at a time.
  thread_local std::vector<columnColours::shade> shades;
  shades.resize(cells.size());
  if (coloured) {
    colours.use(warm ? th.WarmGradient() : th.Gradient(), screenW, 0.1 * t, lift, th.Snapped());
    colours.cover(static_cast<size_t>(std::max(x0 + static_cast<int>(cells.size()), 0)));
  }
  for (size_t k = 0; k < cells.size(); ++k) {
    const animCell& cell = cells[k];
    const int x = x0 + static_cast<int>(k);
    if (blank(cell)) {
      shades[k].key = blankKey;
    } else if (!coloured) {
      shades[k].key = 0;  // without colour every run is dim, one key
    } else {
      const int step = levelStep(cell.v);
      shades[k] = x >= 0 ? colours.at(static_cast<size_t>(x), step, th) : colours.left(x, step, th);
    }
  }
  const std::string dim = coloured ? std::string() : th.Dim.Prefix(term::DefaultProfile());
  paintWriter to(out);
  const glyph* gl = nullptr;
  int width = 0;
  for (size_t k = 0; k < cells.size();) {
    const uint32_t key = shades[k].key;
    if (key == blankKey) {
      to.put(' ');
      ++width;
      ++k;
      continue;
    }
    size_t end = k + 1;
    while (end < cells.size() && shades[end].key == key) ++end;
    const std::string_view opening =
        coloured ? artOpening(columnColours::colourOf(shades[k]), th) : std::string_view(dim);
    char* at = to.room(opening.size() + 4 * (end - k) + artRunEnd.size());
    at = std::copy(opening.begin(), opening.end(), at);
    for (; k < end; ++k) {
      // Neighbouring cells mostly show one character: it is looked up when it changes.
      if (gl == nullptr || gl->g != cells[k].g) gl = &glyphOf(cells[k].g);
      std::memcpy(at, gl->utf8.data(), gl->utf8.size());
      at += gl->len;
      width += gl->w;
    }
    if (!opening.empty()) at = std::copy(artRunEnd.begin(), artRunEnd.end(), at);
    to.wrote(at);
  }
  return width;
}

RGB animColour(const Palette& p, int x, int w, double v, double phase, double lift) {
  return animShade(animBase(p, x, w, phase), v, lift);
}

RGB animBase(const Palette& p, int x, int w, double phase) {
  return art::At(p, art::Cycle(static_cast<double>(x) / std::max(w, 1) * 0.8 + phase));
}

RGB animShade(RGB base, double v, double lift) {
  RGB c = art::Scale(base, 0.45 + 0.5 * colourLevel(v));
  if (lift > 0) c = art::Mix(c, art::White, lift);
  return art::Quantize(c, 16);
}

char32_t mirrorGlyph(char32_t g) {
  switch (g) {
    case U'╱':
      return U'╲';
    case U'╲':
      return U'╱';
    case U'▚':
      return U'▞';
    case U'▞':
      return U'▚';
    default:
      return g;
  }
}

char32_t rampGlyph(std::span<const std::string_view> ramp, double v) {
  return term::DecodeOneUTF8(fx::Glyph(ramp, v)).first;
}

rampGlyphs::rampGlyphs(std::span<const std::string_view> ramp) {
  for (std::string_view g : ramp) glyphs_.push_back(term::DecodeOneUTF8(g).first);
  ramp_ = ramp;
}

double finiteT(double t) { return std::isfinite(t) ? t : 0; }

cellRows cellGrid(int w, int h) {
  return cellRows(static_cast<size_t>(std::max(h, 0)), std::vector<animCell>(static_cast<size_t>(std::max(w, 0))));
}

double unit(double v) { return art::clamp01(v); }

int levelStep(double v) {
  // std::round's rounding without the call: the whole part of a value in 0..animLevels and the rest
  // are exact.
  const double scaled = unit(v) * animLevels;
  const int step = static_cast<int>(scaled);
  return scaled - step >= 0.5 ? step + 1 : step;
}

std::span<const double> paintCuts(size_t rampSize) {
  thread_local std::vector<double> cuts;
  thread_local size_t made = 0;
  if (made != rampSize || cuts.empty()) {
    cuts.clear();
    for (int k = 0; k < animLevels; ++k) cuts.push_back((k + 0.5) / animLevels);
    for (size_t k = 0; k + 1 < rampSize; ++k)
      cuts.push_back((static_cast<double>(k) + 0.5) / static_cast<double>(rampSize - 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    made = rampSize;
  }
  return cuts;
}

double colourLevel(double v) { return static_cast<double>(levelStep(v)) / animLevels; }

}  // namespace nuvrel::tui
