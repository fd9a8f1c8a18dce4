// The tag picker: narrows a district's thread list to one tag, or back to all threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class threadList;

class tagPicker : public overlay, public overlayWheeler, public overlayClicker, public areaHoverer {
 public:
  // The cursor starts on the list's current tag, as the list has its tags when the picker opens.
  explicit tagPicker(std::shared_ptr<threadList> list);
  std::string title() const override { return "Filter by tag"; }
  std::vector<std::string> hints() const override { return {"enter pick", "↑↓ move", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  // "" (all threads), then the list's tags in order.
  std::vector<std::string> entries() const;
  // The mouse: a click on an entry picks it; the wheel moves one entry.
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  std::shared_ptr<threadList> tl;
  int cursor = 0;
  // What the last drawing left.
  struct lastDrawn {
    int offset = 0;  // the first entry it showed
  };
  drawn<lastDrawn> last;

 private:
  term::Cmd pick(Model& m);
};

}  // namespace nuvrel::tui
