// The messages the framework itself delivers: window size, mouse, paste, focus and the
// terminal's answers to colour and mode queries. Key messages are in key.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "term/key.hpp"
#include "term/msg.hpp"

namespace nuvrel::term {

// The terminal's size in cells; sent once at start and after every resize.
struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};

enum class MouseButton : uint8_t {
  None,
  Left,
  Middle,
  Right,
  WheelUp,
  WheelDown,
  WheelLeft,
  WheelRight,
  Backward,
  Forward,
  Button10,
  Button11,
};

// One mouse event: the cell (0-based, whole terminal), the button and the Mod bits held.
struct Mouse {
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::None;
  uint16_t mod = 0;
  friend bool operator==(const Mouse&, const Mouse&) = default;
};
struct MouseClickMsg : Mouse {};
struct MouseReleaseMsg : Mouse {};
struct MouseWheelMsg : Mouse {};
struct MouseMotionMsg : Mouse {};

// Any of the four mouse messages as one value, so routing code asks once.
enum class MouseKind : uint8_t { Click, Release, Wheel, Motion };
struct MouseEvent : Mouse {
  MouseKind kind = MouseKind::Click;
};
inline std::optional<MouseEvent> AsMouse(const Msg& msg) {
  auto event = [](const Mouse& m, MouseKind k) { return MouseEvent{m, k}; };
  if (auto* m = msg.as<MouseClickMsg>()) return event(*m, MouseKind::Click);
  if (auto* m = msg.as<MouseReleaseMsg>()) return event(*m, MouseKind::Release);
  if (auto* m = msg.as<MouseWheelMsg>()) return event(*m, MouseKind::Wheel);
  if (auto* m = msg.as<MouseMotionMsg>()) return event(*m, MouseKind::Motion);
  return std::nullopt;
}

// The moment the last view drawn named in its `until` has come.
struct DueMsg {};

// A bracketed paste, whole, exactly as the terminal sent it (escapes and line ends kept).
struct PasteMsg {
  std::string text;
};

struct FocusMsg {};
struct BlurMsg {};

// A colour the terminal reported, 16 bits a channel as X colour specs carry them.
struct TermColor {
  uint16_t r = 0, g = 0, b = 0;
  friend bool operator==(const TermColor&, const TermColor&) = default;
};

// Answers to OSC 10, 11 and 4 queries. `raw` is the whole answer, introducer and terminator
// included, for code that reads the answer itself.
struct ForegroundColorMsg {
  TermColor color;
  std::string raw;
};
struct BackgroundColorMsg {
  TermColor color;
  std::string raw;
};
// One OSC 4 answer; every readable index/colour pair of it, in order, is in `entries`.
struct PaletteColorMsg {
  struct Entry {
    int index = 0;
    TermColor color;
  };
  std::vector<Entry> entries;
  std::string raw;
};

// Any other OSC string the terminal sent (raw, as received).
struct OSCMsg {
  std::string raw;
};

// An answer to a DECRQM mode query: value 0 not recognised, 1 set, 2 reset, 3 always set,
// 4 always reset. The program asks at start about synchronized output (kModeSyncOutput) and
// grapheme clusters (kModeGraphemes); both answers reach the model, and the program itself
// switches grapheme clusters on, and the width mode to Grapheme, where the terminal supports them.
inline constexpr int kModeSyncOutput = 2026;
inline constexpr int kModeGraphemes = 2027;
struct ModeReportMsg {
  int mode = 0;
  int value = 0;
  // Whether the terminal has the mode on or can switch it on.
  bool Supported() const { return value >= 1 && value <= 3; }
};

// A cursor position report (CSI row;col R, both 1-based) of a row below the first: the answers to
// the renderer's probe of how the terminal draws clusters, which the program hands to the renderer.
struct CursorPositionMsg {
  int row = 0;
  int col = 0;
};

}  // namespace nuvrel::term
