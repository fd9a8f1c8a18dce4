// The header's animations: which of the twelve runs, the band row under the header and the painting
// of animation cells. Interface thread; the band is cached in the model by everything it depends on.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fx/fx.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

class Model;

// One cell of a cell animation; a character of 0 or a space is blank.
struct animCell {
  double v = 0;
  char32_t g = U' ';
};
using cellRows = std::vector<std::vector<animCell>>;
// h rows of w cells at time t; with side set, column 0 stands next to the wordmark.
using cellFunc = std::function<cellRows(int w, int h, bool side, double t)>;

struct animDef {
  std::string name, desc;
  std::vector<std::string_view> ramp;  // empty to full; the plasma animations only
  bool warm = false;                   // the theme's warm gradient
  cellFunc cell;                       // none for the plasma animations
};
// The twelve, in cycle order.
const std::vector<animDef>& animTable();
// The row of that name; the first for an unknown name.
const animDef& animByName(std::string_view name);

// The model's anim: the animation picked for this run ("", "theme", "cycle" or one of the twelve).
struct animState {
  std::string session;
};

struct bandKey {
  int64_t frame = 0;
  int w = 0;
  int64_t gen = 0;
  double lift = 0;
  bool colored = false;
  std::string anim;
  friend bool operator==(const bandKey&, const bandKey&) = default;
};
// One masthead row's two sides, each styled text exactly as wide as its side.
struct mastFXRow {
  std::string left, right;
};
struct mastFXKey {
  int64_t frame = 0;
  int w = 0;
  int lead = 0;
  int aw = 0;
  int64_t gen = 0;
  double lift = 0;
  bool colored = false;
  std::string anim;
  friend bool operator==(const mastFXKey&, const mastFXKey&) = default;
};
// What the masthead's rows are painted from.
struct mastKey {
  mastFXKey fx;
  int pad = 0;
  std::string band, fxSetting, name;
  uint8_t profile = 0;
  friend bool operator==(const mastKey&, const mastKey&) = default;
};
// The painted header rows, the masthead's sides and the band, kept by the frame.
struct mastFXCache {
  bool ok = false;
  mastFXKey key;
  std::vector<mastFXRow> rows;
  bool bandOK = false;
  tui::bandKey bandKey;
  styledLine band;
  // The masthead's rows whole: a frame between two ticks (a key's) paints them as the tick did.
  bool mastOK = false;
  tui::mastKey mastKey;
  std::vector<std::string> mast;  // painted in place, frame after frame
  lines mastLines;                // the same as finished lines
};

// The painted rows the frame keeps.
mastFXCache& mastFXOf(const drawCtx& dc);

// The frame and time the animations draw: a fixed moment (0, 3) unless the band is "on".
std::pair<int64_t, double> animFrameT(const drawCtx& dc);
// The theme's own animation, else the one its band style suggests.
std::string themeAnimation(const Model& m);
// One of the twelve names or "cycle".
std::string animationChoice(const Model& m);
// One of the twelve names, the cycle resolved.
std::string animationName(const drawCtx& dc);
// The band row, exactly as wide as the screen.
styledLine bandFrame(const drawCtx& dc);
// The band row of animation anim drawn in th, not kept.
styledLine bandIn(const drawCtx& dc, const Theme& th, const std::string& anim);
// Each side of the wordmark shows an animation only this wide.
inline constexpr int mastSideMin = 12;
// The three rows of the wordmark's sides, lead and w − lead − aw wide; none when the masthead shows
// no side effects.
const std::vector<mastFXRow>& mastheadFX(const drawCtx& dc, int lead, int aw);
// The sides of a cell animation: one field as wide as the wider side, the left side mirrored.
std::vector<mastFXRow> cellSides(const Model& m, const animDef& row, int lead, int aw, int right, double t,
                                 double lift);
// The band row of a cell animation: the field runs out from the centre, the left half mirrored.
std::string cellBand(const drawCtx& dc, const animDef& row, double lift);
std::string cellBand(const drawCtx& dc, const Theme& th, const animDef& row, double lift);
// Cells standing at screen columns x0, x0 + 1, … painted into styled text appended to out; the cells
// it fills. Each cell's character is one code point that joins no neighbour, so the text fills the
// sum of their widths.
int appendCells(std::string& out, const Model& m, std::span<const animCell> cells, int x0, bool warm, double t,
                double lift);
// The same in th on a screen screenW wide.
int appendCells(std::string& out, const Theme& th, int screenW, std::span<const animCell> cells, int x0, bool warm,
                double t, double lift);
// The same written over out as text of exactly w cells, measured only when the cells do not fill w.
void paintCellsExactly(std::string& out, const Theme& th, int screenW, std::span<const animCell> cells, int x0,
                       bool warm, double t, double lift, int w);
// A cell's colour: the gradient along the screen, as bright as its intensity's level.
RGB animColour(const Palette& p, int x, int w, double v, double phase, double lift);
// Its two halves: column x's place on the gradient, and that colour as bright as v's level.
RGB animBase(const Palette& p, int x, int w, double phase);
RGB animShade(RGB base, double v, double lift);
// Intensities come in the shade ramp's steps, so a cell whose glyph holds keeps its colour from one
// frame to the next instead of stepping between neighbouring shades nobody tells apart, each step a
// rewrite of the cell.
inline constexpr int animLevels = 4;
// v in [0, 1] rounded to the nearest of the animLevels steps, and that step's number.
double colourLevel(double v);
int levelStep(double v);
// The intensities where a cell painted through a ramp of rampSize characters changes, its level or
// its character (levelStep and fx::GlyphStep change only there), ascending: the cuts a plasma is
// drawn with for the painting (fx::PlasmaField).
std::span<const double> paintCuts(size_t rampSize);
char32_t mirrorGlyph(char32_t g);
// The ramp's character for intensity v (fx::Glyph as a code point).
char32_t rampGlyph(std::span<const std::string_view> ramp, double v);
// The same for many cells of one ramp, each character decoded once.
class rampGlyphs {
 public:
  explicit rampGlyphs(std::span<const std::string_view> ramp);
  // Inline: asked once for each cell of a frame.
  char32_t operator()(double v) const { return ramp_.empty() ? U' ' : glyphs_[fx::GlyphStep(ramp_, v)]; }

 private:
  std::span<const std::string_view> ramp_;
  std::vector<char32_t> glyphs_;
};

// Shared by the cell functions.
double finiteT(double t);
cellRows cellGrid(int w, int h);
inline int animGap(bool side) { return side ? 3 : 0; }
double unit(double v);

}  // namespace nuvrel::tui
