// The frame drawn by the drawing functions alone, run by the terminal framework: header, banner,
// list, reader, rail and hints at the terminal's size; j and k move the selection, q quits.
#include <cstdio>
#include <memory>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/program.hpp"
#include "tui_draw/demo_frame.hpp"

namespace {

using namespace nuvrel;

class FrameDemo : public term::Model {
 public:
  term::Cmd Init() override { return {}; }

  term::Cmd Update(const term::Msg& msg) override {
    if (auto* ws = msg.as<term::WindowSizeMsg>()) {
      w_ = ws->width;
      h_ = ws->height;
    } else if (auto* k = msg.as<term::KeyPressMsg>()) {
      if (k->text == "q") return term::Quit();
      if (k->text == "j") ++sel_;
      if (k->text == "k" && sel_ > 0) --sel_;
    }
    return {};
  }

  term::View View() override {
    return tui::viewFor(tui::Frame(tui::demo::frame(w_, h_, tui::demo::script::cjk, theme_, sel_)), {});
  }

 private:
  tui::Theme theme_ = tui::houseTheme();
  int w_ = 0, h_ = 0, sel_ = 0;
};

}  // namespace

int main() {
  term::Program p(std::make_shared<FrameDemo>());
  auto st = p.Run();
  if (!st) {
    std::fprintf(stderr, "frame demo: %s\n", st.error().text().c_str());
    return 1;
  }
  return 0;
}
