// The line-diff renderer: turns a view into the bytes that bring the terminal from the last
// frame to this one. Only changed lines are measured and written, each placed by cursor position,
// the whole frame inside synchronized-output marks (DECSET 2026). Autowrap is off while it draws,
// so a cluster the terminal draws wider than measured cannot scroll the screen; controls inside a
// line are written as blanks. Pure: it does no I/O.
#pragma once

#include <string>
#include <vector>

#include "term/view.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

class Renderer {
 public:
  // The terminal's size; the next frame repaints every line.
  void Resize(int width, int height);
  // The next frame repaints every line and sets every mode again (after a suspend).
  void Invalidate();
  // Grapheme-cluster mode (DECSET 2027): switched on with the next frame and off by Restore.
  void EnableGraphemes();

  // The bytes for this view; empty when nothing changed.
  std::string Frame(const View& view);
  // The bytes that give the terminal back: every mode this program may have set turned off,
  // autowrap on, style reset, cursor shown, primary screen.
  std::string Restore() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Modes {
    bool altScreen = false;
    MouseMode mouse = MouseMode::None;
    bool focus = false;
    bool paste = false;
    std::optional<Color> background;
    std::string title;
    bool cursorHidden = false;
    bool graphemes = false;
    friend bool operator==(const Modes&, const Modes&) = default;
  };
  void modeChanges(const View& view, std::string& out);

  int width_ = 80;
  int height_ = 24;
  bool repaint_ = true;
  bool fresh_ = true;  // nothing set yet: every mode is written whatever we think it is
  Modes modes_;
  bool backgroundSet_ = false;
  bool graphemes_ = false;
  WidthMode widthMode_ = CurrentWidthMode();
  std::vector<std::string> lines_;  // the view's lines as last drawn, before cutting
};

}  // namespace nuvrel::term
