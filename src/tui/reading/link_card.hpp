// The link card: where a link really goes, shown before anything opens it. Only enter on the card
// hands a link to the system's opener.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "links/links.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

class urlCard : public overlay, public named {
 public:
  std::string title() const override { return "Open link"; }
  std::string screenName() const override { return "OPEN LINK"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  // Hands the link to the opener, or says on the card why it cannot.
  term::Cmd open(Model& m);
  // The whole address, cluster by cluster, host and user name picked out; never cut.
  lines urlLines(const Model& m, int width) const;

  links::Info info{};
  std::string label{};
  std::shared_ptr<overlay> back{};
  std::string cannot{};
  bool sponsor = false;
  // What the last drawing left: the scroll, which the drawing brings within the card's lines, those
  // lines and the rows they had.
  struct lastDrawn {
    int scroll = 0;
    int lines_ = 0;
    int height = 0;
  };
  drawn<lastDrawn> last;

 private:
  lines body(const Model& m, int width) const;
};


// Text that comes from a link, made safe to show the way titles are.
std::string shownText(std::string_view text);

}  // namespace nuvrel::tui
