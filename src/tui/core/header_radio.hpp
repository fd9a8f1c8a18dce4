// The header's radio note, which the radio sets once at start-up: whether a station plays, the
// note's pieces for a room in cells, and a click on it. Unset parts draw and do nothing.
#pragma once

#include <functional>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;

struct headerRadioParts {
  drawFn<bool()> playing;
  drawFn<std::vector<seg>(int room, bool hovered)> segs;
  std::function<term::Cmd(Model& m)> click;
};
headerRadioParts& headerRadio();

}  // namespace nuvrel::tui
