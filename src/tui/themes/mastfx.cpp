#include <algorithm>
#include <span>

#include "fx/fx.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/headeranim.hpp"

namespace nuvrel::tui {

namespace {

bool mastheadFXOn(const Model& m) { return m.d.Config.UI.MastheadFX != "off"; }

// One row's two sides from a field row whose column 0 touches the wordmark: the left side mirrored,
// the right painted from its screen column so the gradient runs on across the wordmark.
void sideRow(mastFXRow& out, const Model& m, std::span<const animCell> field, int lead, int aw, int right, bool warm,
             double t, double lift) {
  auto at = [&](int col) {
    return col >= 0 && col < static_cast<int>(field.size()) ? field[static_cast<size_t>(col)] : animCell{};
  };
  thread_local std::vector<animCell> left;
  left.resize(static_cast<size_t>(lead));
  for (int j = 0; j < lead; ++j) {
    animCell c = at(lead - j - 1);
    c.g = mirrorGlyph(c.g);
    left[static_cast<size_t>(j)] = c;
  }
  paintCellsExactly(out.left, modelTheme(m), m.w, left, 0, warm, t, lift, lead);
  // Columns past the field's end are blank.
  const auto have = static_cast<size_t>(std::clamp(right, 0, static_cast<int>(field.size())));
  out.right.clear();
  int width = appendCells(out.right, m, field.first(have), lead + aw, warm, t, lift);
  for (int j = static_cast<int>(have); j < right; ++j, ++width) out.right += ' ';
  if (width != right) out.right = paintedExactly(out.right, right);
}

void sideRows(std::vector<mastFXRow>& out, const Model& m, const cellRows& field, int lead, int aw, int right,
              bool warm, double t, double lift) {
  out.resize(field.size());
  for (size_t i = 0; i < field.size(); ++i) sideRow(out[i], m, field[i], lead, aw, right, warm, t, lift);
}

// The side plasma through a ramp, dark next to the wordmark, into cells.
void plasmaCells(cellRows& out, const fx::Field& f, std::span<const std::string_view> ramp) {
  const rampGlyphs glyph(ramp);
  out.resize(f.size());
  for (size_t y = 0; y < f.size(); ++y) {
    out[y].resize(f[y].size());
    for (size_t x = 0; x < f[y].size(); ++x) out[y][x] = {f[y][x], glyph(f[y][x])};
  }
}

}  // namespace

std::vector<mastFXRow> cellSides(const Model& m, const animDef& row, int lead, int aw, int right, double t,
                                 double lift) {
  std::vector<mastFXRow> out;
  if (row.cell) sideRows(out, m, row.cell(std::max(lead, right), 3, true, t), lead, aw, right, row.warm, t, lift);
  return out;
}

const std::vector<mastFXRow>& mastheadFX(const drawCtx& dc, int lead, int aw) {
  const Model& m = dc.m;
  static const std::vector<mastFXRow> none;
  const int right = m.w - lead - aw;
  if (!mastheadFXOn(m) || bandMode(m) == "off" || lead < mastSideMin || right < mastSideMin) return none;
  auto [frame, t] = animFrameT(dc);
  mastFXKey key{frame, m.w, lead, aw, themeGeneration(m), 0, modelTheme(m).Colored(), animationName(dc)};
  mastFXCache& c = mastFXOf(dc);
  if (c.ok && c.key == key) return c.rows;
  const animDef& row = animByName(key.anim);
  // The rows are painted over the last frame's, keeping their room.
  if (!row.ramp.empty()) {
    static const fx::SideParams side = fx::NewSideParams(fx::PlasmaSeed);
    thread_local cellRows cells;
    // Coloured, a cell shows only its level and character: exact near the cuts is enough.
    const auto cuts = modelTheme(m).Colored() ? paintCuts(row.ramp.size()) : std::span<const double>();
    plasmaCells(cells, fx::SideField(std::max(lead, right), 3, t, side, cuts), row.ramp);
    sideRows(c.rows, m, cells, lead, aw, right, false, t, 0);
  } else if (row.cell) {
    sideRows(c.rows, m, row.cell(std::max(lead, right), 3, true, t), lead, aw, right, row.warm, t, 0);
  } else {
    c.rows.clear();
  }
  c.key = std::move(key);
  c.ok = true;
  return c.rows;
}

}  // namespace nuvrel::tui
