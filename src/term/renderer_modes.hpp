// The terminal's modes as the renderer sets them: what the view asks for (the alternate screen,
// mouse, focus and paste reports, the background, the title), written only where it changed, with
// the modes a frame relies on itself (autowrap off, the cursor hidden, grapheme clusters), and all
// of it given back at the end. Pure: it does no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "term/view.hpp"

namespace nuvrel::term {

// The marks a frame is written between (synchronized output, DECSET 2026).
inline constexpr std::string_view kSyncOn = "\x1b[?2026h";
inline constexpr std::string_view kSyncOff = "\x1b[?2026l";

class TermModes {
 public:
  // Grapheme-cluster mode (DECSET 2027): switched on with the next frame and off by Restore.
  void EnableGraphemes() { graphemes_ = true; }
  bool graphemes() const { return graphemes_; }
  // The terminal has left and right margins (DECLRMM, mode 69).
  void EnableMargins() { margins_ = true; }
  bool margins() const { return margins_; }
  // The next frame sets every mode again, whatever they are thought to be (after a suspend).
  void Invalidate() { fresh_ = true; }
  // A frame set a scroll region: Restore and a fresh start reset it, as a frame cut short may have
  // left it set.
  void RegionSet() { regionSet_ = true; }
  bool altScreen() const { return have_.altScreen; }

  // The sequences that bring the terminal's modes to the view's; true when the screen is to be
  // drawn whole (it switched screens).
  bool Write(const View& view, std::string& out);
  // The bytes that give the terminal back: every mode this program may have set turned off,
  // autowrap on, style reset, cursor shown, primary screen.
  std::string Restore() const;

 private:
  struct Modes {
    bool altScreen = false;
    MouseMode mouse = MouseMode::None;
    bool focus = false;
    bool paste = false;
    std::optional<Color> background;
    std::string title;
    bool graphemes = false;
    friend bool operator==(const Modes&, const Modes&) = default;
  };

  Modes have_;
  bool fresh_ = true;  // nothing set yet: every mode is written whatever we think it is
  bool backgroundSet_ = false;
  bool graphemes_ = false;
  bool margins_ = false;
  bool regionSet_ = false;
};

}  // namespace nuvrel::term
