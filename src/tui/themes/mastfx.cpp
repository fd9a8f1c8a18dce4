#include <algorithm>

#include "fx/fx.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/headeranim.hpp"

namespace nuvrel::tui {

namespace {

bool mastheadFXOn(const Model& m) { return m.d.Config.UI.MastheadFX != "off"; }

// One row's two sides from a field row whose column 0 touches the wordmark: the left side mirrored,
// the right painted from its screen column so the gradient runs on across the wordmark.
mastFXRow sideRow(const Model& m, const std::vector<animCell>& field, int lead, int aw, int right, bool warm, double t,
                  double lift) {
  auto at = [&](int col) {
    return col >= 0 && col < static_cast<int>(field.size()) ? field[static_cast<size_t>(col)] : animCell{};
  };
  std::vector<animCell> left(static_cast<size_t>(lead)), rightCells(static_cast<size_t>(right));
  for (int j = 0; j < lead; ++j) {
    animCell c = at(lead - j - 1);
    c.g = mirrorGlyph(c.g);
    left[static_cast<size_t>(j)] = c;
  }
  for (int j = 0; j < right; ++j) rightCells[static_cast<size_t>(j)] = at(j);
  return {cellsExactly(paintCells(m, left, 0, warm, t, lift), lead),
          cellsExactly(paintCells(m, rightCells, lead + aw, warm, t, lift), right)};
}

std::vector<mastFXRow> sideRows(const Model& m, const cellRows& field, int lead, int aw, int right, bool warm, double t,
                                double lift) {
  std::vector<mastFXRow> out;
  out.reserve(field.size());
  for (const auto& row : field) out.push_back(sideRow(m, row, lead, aw, right, warm, t, lift));
  return out;
}

// The side plasma through a ramp, dark next to the wordmark.
cellRows plasmaCells(const fx::Field& f, std::span<const std::string_view> ramp) {
  cellRows out;
  out.reserve(f.size());
  for (const auto& row : f) {
    std::vector<animCell> cells;
    cells.reserve(row.size());
    for (double v : row) cells.push_back({v, rampGlyph(ramp, v)});
    out.push_back(std::move(cells));
  }
  return out;
}

}  // namespace

std::vector<mastFXRow> cellSides(const Model& m, const animDef& row, int lead, int aw, int right, double t,
                                 double lift) {
  if (!row.cell) return {};
  return sideRows(m, row.cell(std::max(lead, right), 3, true, t), lead, aw, right, row.warm, t, lift);
}

std::vector<mastFXRow> mastheadFX(Model& m, int lead, int aw) {
  const int right = m.w - lead - aw;
  if (!mastheadFXOn(m) || bandMode(m) == "off" || lead < mastSideMin || right < mastSideMin) return {};
  if (!m.mfx) m.mfx = Box<mastFXCache>::make();
  auto [frame, t] = animFrameT(m);
  mastFXKey key{frame, m.w, lead, aw, themeGeneration(m), 0, modelTheme(m).Colored(), animationName(m)};
  mastFXCache& c = *m.mfx;
  if (c.ok && c.key == key) return c.rows;
  const animDef& row = animByName(key.anim);
  if (row.ramp.empty()) {
    c.rows = cellSides(m, row, lead, aw, right, t, 0);
  } else {
    static const fx::SideParams side = fx::NewSideParams(fx::PlasmaSeed);
    const fx::Field f = fx::SideField(std::max(lead, right), 3, t, side);
    c.rows = sideRows(m, plasmaCells(f, row.ramp), lead, aw, right, false, t, 0);
  }
  c.key = std::move(key);
  c.ok = true;
  return c.rows;
}

}  // namespace nuvrel::tui
