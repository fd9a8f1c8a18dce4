// The real interface model with a fake list screen on top, for end-to-end tests of the mouse: raw
// SGR mouse reports go through the terminal framework, the message switch and mouse routing; "C"
// copies a text through the clipboard path.
#include <cstdio>
#include <memory>

#include "term/program.hpp"
#include "term/messages.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/frame.hpp"
#include "tui_mouse/fakes.hpp"

namespace {

using namespace nuvrel;

// Says which row opened, so the test can see the second click.
class demoList : public tui::testing::fakeList {
 public:
  demoList() : fakeList(8, 1) {}
  term::Cmd key(tui::Model& m, tui::keyID id, const term::Key& k) override {
    if (id == tui::keyOpen) tui::notice(m, "opened row " + std::to_string(cursor));
    return fakeList::key(m, id, k);
  }
};

// The model as the program runs it, with mouse reporting asked for as the settings say.
class demo : public term::Model {
 public:
  explicit demo(std::shared_ptr<tui::Model> m) : m_(std::move(m)) {}
  term::Cmd Init() override { return m_->Init(); }
  term::Cmd Update(const term::Msg& msg) override {
    // "C" copies a fixed text, as the interface's copy actions do.
    if (const auto* k = msg.as<term::KeyPressMsg>(); k && k->text == "C") {
      auto [cmd, copied] = tui::copyText(*m_, kCopyText);
      tui::notice(*m_, copied ? "Copied." : tui::copyMaybeText(*m_));
      m_->onlyClock = false;  // changed outside the model's Update: the rows under the band are not as last drawn
      return cmd;
    }
    return m_->Update(msg);
  }
  static constexpr std::string_view kCopyText = "nuvrel copy ✓ 123";
  term::View View() override {
    term::View v = m_->View();
    const auto& ui = m_->d.Config.UI;
    v.mouseMode = tui::mouseModeFor(ui.Mouse, ui.Hover);
    v.reportFocus = true;
    return v;
  }

 private:
  std::shared_ptr<tui::Model> m_;
};

}  // namespace

int main() {
  tui::Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  auto m = tui::New(std::move(d));
  m->stack.push_back(std::make_shared<demoList>());
  term::Program p(std::make_shared<demo>(m));
  auto st = p.Run();
  if (!st) {
    std::fprintf(stderr, "mouse demo: %s\n", st.error().text().c_str());
    return 1;
  }
  return 0;
}
