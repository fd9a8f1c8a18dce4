// The playing station in the header, and the meter beside it on RADIO.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "term/cmd.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// "♪ <name> — <title> ♪" fitted to width cells; none while nothing plays.
std::vector<seg> radioHeaderSegs(const Model& m, int width, bool hovered);
// A click on the note: opens RADIO unless something else holds the keys.
term::Cmd radioClick(Model& m);
// Five bar heights, 0..7, for an animation frame.
std::array<int, 5> eqHeights(int64_t frame);
// The five bars at the model's frame, along the theme's gradient.
std::vector<seg> eqSegs(const drawCtx& dc);

}  // namespace nuvrel::tui
