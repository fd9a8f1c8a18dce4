// The Privacy overlay: what the board says about the member's privacy, reached from the palette, and
// the palette's privacy and mouse commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/core/drawn.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class privacyOverlay : public overlay, public named, public overlayWheeler {
 public:
  std::string title() const override { return "Privacy"; }
  std::string screenName() const override { return "PRIVACY"; }
  std::vector<std::string> hints() const override { return {"esc close", "↑↓ scroll"}; }
  int wheelStep() const override { return 3; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  // Every line before scrolling.
  lines all(const Model& m, int width) const;

  // What the last drawing left: the scroll, which the drawing brings within what it shows, its
  // largest value and the rows a page moves.
  struct lastDrawn {
    int scroll = 0, max = 0, page = 0;
  };
  drawn<lastDrawn> last;
};

// The paragraphs of a board's text: split at blank lines, each on one line, empty ones dropped.
std::vector<std::string> privacyParas(std::string_view text);

// "privacy", "mouse off" and "mouse on".
std::vector<paletteCmd> privacyCommands(Model& m);

}  // namespace nuvrel::tui
