// The Home slide: when a thread opens beside the wide Home layout, the tree slides out to the left
// over three frames while the list narrows and the reader grows in from the right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;

struct slideTickMsg {
  int64_t gen = 0;
};

// Motion is allowed: no NoSlide, no reduced motion, the band on, and not blurred while that pauses.
bool slideOK(Model& m);
// Starts a slide when one is due; wasHomeWide: the wide Home layout was on screen before the message.
term::Cmd slideWatch(Model& m, bool wasHomeWide);
term::Cmd onSlideTick(Model& m, int64_t gen);
// A paste, click, key press or wheel step ends a running slide before it is handled.
void endSlide(Model& m, const term::Msg& msg);
// The frame's layout in the width left for tree, list and reader.
void slideGeometry(const drawCtx& dc, geometry& g, int avail);
// The body columns while the geometry is sliding: the tree's right-hand part, the list, the reader's left part.
std::vector<block> slideBlocks(const drawCtx& dc, const lines& listLines, const lines& readerLines);

}  // namespace nuvrel::tui
