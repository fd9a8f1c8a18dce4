// The hover target and the restyling of what lies under the mouse pointer: a hovered row, or a run
// of hovered cells. Hover is cosmetic; these functions only restyle drawn lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "term/style.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

enum class hoverKind : uint8_t {
  none = 0,
  chrome = 1,     // band or masthead rows
  home = 2,       // the header's board name
  crumb = 3,      // i: crumb index
  listRow = 4,    // i: item index
  post = 5,       // i: post index
  hint = 6,       // i: hint span index
  yesNo = 7,      // i: 0 y, 1 n
  field = 8,      // rows y0..y1 of a form
  button = 9,     // row y0, cells x0..x1
  stripOpt = 10,  // i: option
  treeRow = 11,
  railRow = 12,
  radio = 13,
  replies = 14,
  handle = 15,
  notice = 16,
  mail = 17,
};

// The one thing under the pointer; the zero value is no target.
struct hoverT {
  hoverKind kind = hoverKind::none;
  int i = 0;
  int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  bool inDock = false;
  friend bool operator==(const hoverT&, const hoverT&) = default;
};

// The screen a hover target belongs to; when any of it changes the target is dropped. Screens,
// overlays, the reader and the composer count by their serials and ids (0: none), never by address:
// one made where another stood is another.
struct hoverSig {
  int w = 0, h = 0;
  uint64_t top = 0;
  uint64_t ov = 0;
  uint64_t rd = 0;
  uint64_t dock = 0;
  int focus = 0;
  bool g = false, q = false, p = false, stat = false, wl = false;
  int pane = 0;  // the Home screen's inner state
  friend bool operator==(const hoverSig&, const hoverSig&) = default;
};

struct hoverState {
  hoverT cur;
  hoverSig sig;
  int64_t changes = 0;  // how often cur changed
  // The last time motion counted as input; the epoch makes the first motion count.
  std::chrono::system_clock::time_point lastTouch{};
};

// Whether t is exactly the plain target of kind k with index i (all other fields zero).
bool hoverIs(const hoverT& t, hoverKind k, int i = 0);

// Accent, bold and underlined.
term::Style hoverStyle(const Theme& th);
// The sequence a style writes before its text ("" when none).
std::string sgrOpen(const term::Style& st);
// Dim parts of a line shown in the ordinary text colour.
styledLine brighten(const styledLine& line, const Theme& th);
// A whole row in the hover look: brightened, a leading blank turned into an accented "›".
styledLine hoverRow(const styledLine& line, const Theme& th);
// Cells x0..x1 of a line redrawn in the hover style; the rest unchanged.
styledLine hoverCells(const styledLine& line, int x0, int x1, const Theme& th);

}  // namespace nuvrel::tui
