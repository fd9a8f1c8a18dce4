// The help overlay: the keys of the screen it was opened on, then the keys that work everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

struct helpItem {
  std::string Label{};
  std::string Desc{};
};
struct helpGroup {
  std::string Name{};
  std::vector<helpItem> Items{};
};
struct helpSection {
  std::string Title{};
  std::vector<helpGroup> Groups{};
};

std::vector<helpSection> helpSectionsFor(helpCtx ctx, bool hasBack, bool sysop, bool classic, bool radio, bool answers);

class helpOverlay : public overlay, public overlayWheeler {
 public:
  std::string title() const override { return "Help"; }
  std::vector<std::string> hints() const override { return {"esc/? close", "↑↓ scroll"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  // Every line before scrolling.
  lines all(const drawCtx& dc, int width) const;
  // Three lines per wheel notch.
  int wheelStep() const override { return 3; }

  helpCtx ctx = 0;
  bool hasBack = false, sysop = false, classic = false, radio = false, answers = false;
  // What the last drawing left: the scroll, which the drawing brings within what it shows, its
  // largest value and the rows a page moves.
  struct lastDrawn {
    int scroll = 0, max = 0, page = 0;
  };
  drawn<lastDrawn> last;
};

// The help's paragraph about the mouse, as it is switched now.
std::string mouseHelp(const Model& m);

// The scroll keys of a text overlay (j k ↑ ↓, home, G end, pgdown ctrl+d space, pgup ctrl+u by half
// the page): the new scroll, clamped into 0…max; nullopt for any other key.
std::optional<int> scrollKeyed(std::string_view key, int scroll, int max, int page);

// The legend of the labels that rows carry, shown after the keys; its owner sets it once at start-up.
using helpLegendFn = drawFn<lines(int width)>;
void registerHelpLegend(helpLegendFn fn);

// Flags fixed from the model as it is now.
std::shared_ptr<helpOverlay> newHelp(Model& m);

}  // namespace nuvrel::tui
