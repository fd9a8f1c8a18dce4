// The header rows above the frame's header line: how many the band and the masthead take, the
// masthead (the board's name in small block letters with a moving shine) and the plasma band.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/draw_ctx.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Model;
class Theme;

// Band rows, masthead rows and blank rows around the wordmark for g (its tier and bodyH).
chromeRowsT chromeRows(const drawCtx& dc, const geometry& g);
// The name the wordmark shows, cleaned and trimmed.
std::string wordmarkName(const Model& m);
// The wordmark in the small font within w − 2 columns; none when it does not fit or cannot be drawn.
const std::optional<std::vector<std::string>>& mastheadArt(const Model& m);
// The widest row once trailing blanks are dropped, as that many blanks.
std::string artRowWidth(const std::vector<std::string>& rows);
// The blank columns left of the wordmark.
int mastheadLead(const Model& m, const std::vector<std::string>& rows);
// geo.mastRows rows of exactly w cells.
lines mastheadView(const drawCtx& dc);
// One row of exactly w cells: the plasma field through ramp.
std::string plasmaBand(const drawCtx& dc, const Theme& th, const std::vector<std::string_view>& ramp, double lift);
// Grows each time a theme is put in place.
int64_t themeGeneration(const Model& m);

}  // namespace nuvrel::tui
