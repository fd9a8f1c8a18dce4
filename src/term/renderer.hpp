// The line-diff renderer: turns a view into the bytes that bring the terminal from the last
// frame to this one. Only changed lines are written, each placed by cursor position, the whole
// frame inside synchronized-output marks (DECSET 2026). Pure: it does no I/O.
#pragma once

#include <string>
#include <vector>

#include "term/view.hpp"

namespace nuvrel::term {

class Renderer {
 public:
  // The terminal's size; the next frame repaints every line.
  void Resize(int width, int height);
  // The next frame repaints every line and sets every mode again (after a suspend).
  void Invalidate();

  // The bytes for this view; empty when nothing changed.
  std::string Frame(const View& view);
  // The bytes that give the terminal back: every mode this program may have set turned off,
  // style reset, cursor shown, primary screen.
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
    friend bool operator==(const Modes&, const Modes&) = default;
  };
  void modeChanges(const View& view, std::string& out);

  int width_ = 80;
  int height_ = 24;
  bool repaint_ = true;
  bool fresh_ = true;  // nothing set yet: every mode is written whatever we think it is
  Modes modes_;
  bool backgroundSet_ = false;
  std::vector<std::string> lines_;
};

}  // namespace nuvrel::term
