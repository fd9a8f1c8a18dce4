// The links of the selected post as a numbered list, when it has several: picking one shows its card.
#pragma once

#include <string>
#include <vector>

#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/reading/links.hpp"

namespace nuvrel::tui {

class readerState;

class linkPicker : public overlay, public named, public overlayClicker {
 public:
  explicit linkPicker(std::vector<linkChoice> choices) : choices(std::move(choices)) {}
  std::string title() const override { return "Links"; }
  std::string screenName() const override { return "LINKS"; }
  std::vector<std::string> hints() const override { return {"enter show", "↑↓ move", "1-9 pick", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;

  std::vector<linkChoice> choices;
  int cursor = 0;
  // What the last drawing left.
  struct lastDrawn {
    int listTop = 3;  // the row of the first link, under the heading and its advice
  };
  drawn<lastDrawn> last;

 private:
  void pick(Model& m, int i);
};

// A click on a link zone of the reader; i is the entry holding it, negative outside every entry.
term::Cmd clickLink(Model& m, readerState& r, const linkHit& zone, int i);

}  // namespace nuvrel::tui
