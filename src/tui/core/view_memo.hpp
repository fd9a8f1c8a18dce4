// What the view keeps from one frame to the next, in one place: the rows the last view drew under the
// band and the parts they were built from, the body's join, the footer, and what the drawings keep of
// what they drew (the rail's parts, the painted band and masthead). The model holds it for the view
// and only the frame (view.cpp) reaches it; a drawing reaches its own kept part alone, through the
// frame's context (drawCtx::kept).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "term/style.hpp"
#include "term/view.hpp"
#include "term/width.hpp"
#include "tui/core/box.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/draw/body.hpp"
#include "tui/draw/frame.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/hover.hpp"

namespace nuvrel::tui {

class Theme;
struct railMemo;     // home: the info rail's parts as last drawn
struct mastFXCache;  // themes: the band and the masthead as last painted
struct cardKept;     // setup: the welcome card's laid-out content and the body it dims

// What the drawings keep of what they drew, each its own part.
struct drawKept {
  Box<railMemo> rail;
  Box<mastFXCache> mastFX;
  Box<cardKept> card;
};

struct viewMemo {
  // The footer as the last frame drew it, and all it was drawn from.
  struct footerDrawn {
    int w = -1, rows = 0;
    std::optional<footerLineT> line{};
    std::vector<hintSpan> spans{};
    hoverT hover{};
    std::shared_ptr<const Theme> theme{};
    term::Profile profile{};
    term::WidthMode mode{};
    bool operator==(const footerDrawn&) const = default;
  };
  struct footerMemo {
    footerDrawn from;
    tui::lines lines;
  };
  // The last view's rows from the header row down and the parts they were built from, kept while
  // nothing but the animation clock moves: a frame of the band then builds the band's and the
  // masthead's rows, and of the parts under them only those whose look the clock may have moved.
  struct rowsBelow {
    // The parts, each with the clock's frame from which its look may change.
    enum part : uint8_t { header, banner, strip, overlay, tree, list, reader, slide, rail, card, footer, count };
    uint64_t view = 0;  // the view they belong to; 0: none kept
    uint64_t run = 0;   // the last view built whole: since it, only the clock moved
    int top = 0;        // the header row
    int w = 0, h = 0;
    geometry geo;
    Time due{};        // when they are built again: the soonest of `wall` and a minute after the first
    Time wall{};       // when a text they show from the wall clock (an age, a wait) may read otherwise
    std::string text;  // "\n" and the rows, as the view has them
    std::vector<term::Pane> panes;
    frameParts frame;  // the header, banner, strip, joined body and footer
    bodyParts body;    // the body's columns
    std::array<int64_t, count> dues{};
  };

  uint64_t views = 0;  // the views made so far
  rowsBelow below;
  // When a text the last view shows from the wall clock may read otherwise; max: it shows none.
  Time wall = Time::max();
  joinMemo bodyJoin;  // the body's columns as the last frame joined them
  footerMemo footer;
  drawKept drawings;
};

}  // namespace nuvrel::tui
