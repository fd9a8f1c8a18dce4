// The view record a model hands the program on every frame: the screen's text and the terminal
// modes it wants.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "term/style.hpp"

namespace nuvrel::term {

enum class MouseMode : uint8_t {
  None,
  CellMotion,  // presses, releases and drags (button-event reporting, DECSET 1002)
  AllMotion,   // every pointer movement as well (DECSET 1003)
};

// Where one pane of the frame lies, in cells: rows [top, top + height), columns [left, left +
// width). Only a hint: the renderer checks the cells before it moves a pane's rows with the
// terminal's own scrolling.
struct Pane {
  int top = 0, left = 0, height = 0, width = 0;
  friend bool operator==(const Pane&, const Pane&) = default;
};

struct View {
  std::string content;  // lines joined with "\n"; lines wider than the terminal are cut
  bool altScreen = true;
  MouseMode mouseMode = MouseMode::None;  // always in SGR encoding (DECSET 1006)
  bool reportFocus = false;               // DECSET 1004
  bool bracketedPaste = true;             // DECSET 2004
  std::optional<Color> backgroundColor;   // set with OSC 11, reset with OSC 111 at the end
  std::string windowTitle;                // OSC 2 when not empty
  std::vector<Pane> panes;                // side by side or stacked; none overlap
  // The model's number for this view (0: none), and an earlier view some of whose rows this one has
  // unchanged (0: none), 1 in `kept` for each such row from the top: a renderer whose last frame drew
  // that view compares only the other rows.
  uint64_t id = 0;
  uint64_t keptOf = 0;
  std::vector<uint8_t> kept;
  // The moment something it shows may read otherwise with no message (a text read from the clock):
  // the program hands the model a DueMsg then. max: never.
  std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
};

}  // namespace nuvrel::term
