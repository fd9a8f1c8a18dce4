// A small model for testing the terminal framework end to end: it shows the window size and the
// last key, mouse event, paste and focus change, a row of styles, and has keys that quit, throw,
// tick, ring, copy and take its link away.
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/program.hpp"
#include "term/style.hpp"

namespace {

using namespace nuvrel::term;

// Spells out ESC, LF and CR as two plain characters each, so a pasted "a\nb" stays on its one line
// of the view and an escape sequence is shown instead of acted on. Other bytes pass unchanged.
std::string visible(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\x1b')
      out += "\\e";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

struct TickedMsg {};

// Update records each message it knows in a field, and View prints the fields anew. The counters
// tell a repeated event from none where the text alone would stay the same.
class Demo : public Model {
 public:
  Cmd Init() override { return {}; }

  Cmd Update(const Msg& msg) override {
    if (auto* ws = msg.as<WindowSizeMsg>()) {
      w_ = ws->width;
      h_ = ws->height;
      ++sizes_;
    } else if (auto* k = msg.as<KeyPressMsg>()) {
      key_ = fmt::format("{} text={}", k->Keystroke(), visible(k->text));
      ++keys_;
      if (k->text == "q") return Quit();
      if (k->text == "x") throw std::runtime_error("boom in update");
      // The callback's TickedMsg comes back through Update, which then sets tick_ to "fired".
      if (k->text == "t") return Tick(std::chrono::milliseconds(20), [](auto) { return Msg(TickedMsg{}); });
      if (k->text == "b") return Bell();
      if (k->text == "c") return SetClipboard("copied");
      // Nothing sets this back, so the link stays away for the rest of the run.
      if (k->text == "l") linked_ = false;
    } else if (auto m = AsMouse(msg)) {
      // Indexed by the value of MouseKind, so the names must keep that enum's order.
      static constexpr std::array<std::string_view, 4> kKinds{"click", "release", "wheel", "motion"};
      if (m->kind == MouseKind::Click) ++clicks_;
      mouse_ = fmt::format("{} {},{} b{} m{} clicks={}", kKinds[static_cast<size_t>(m->kind)], m->x, m->y,
                           static_cast<int>(m->button), m->mod, clicks_);
    } else if (auto* p = msg.as<PasteMsg>()) {
      paste_ = visible(p->text);
    } else if (msg.is<FocusMsg>()) {
      focus_ = "in";
    } else if (msg.is<BlurMsg>()) {
      focus_ = "out";
    } else if (msg.is<TickedMsg>()) {
      tick_ = "fired";
    } else if (msg.is<ResumeMsg>()) {
      ++resumes_;
    }
    return {};
  }

  nuvrel::term::View View() override {
    nuvrel::term::View v;
    v.mouseMode = MouseMode::CellMotion;
    v.reportFocus = true;
    // OSC 8 opens the link and an empty one closes it. The word "example" is drawn either way, so
    // only the cells' link tells the two states apart.
    v.content = fmt::format(
        "demo {}x{} sizes={}\nkey: {}\nmouse: {}\npaste: {}\nfocus: {}\ntick: {}\nresumes: {}\nkeys: {}\n"
        "link: {}\nstyles: {}",
        w_, h_, sizes_, key_, mouse_, paste_, focus_, tick_, resumes_, keys_,
        linked_ ? "\x1b]8;id=demo;https://example.com/a\aexample\x1b]8;;\a" : "example", styles());
    return v;
  }

 private:
  // One letter per style, then an unstyled N that would show a style running on past its reset.
  static std::string styles() {
    std::string out;
    out += Style().Bold().Foreground(Color::Basic(1)).Render("B");
    out += Style().Faint().Render("F");
    out += Style().Italic().Background(Color::Indexed(200)).Render("I");
    out += Style().Underline().Render("U");
    out += Style().Reverse().Render("R");
    return out + "N";
  }

  bool linked_ = true;
  int clicks_ = 0;
  int w_ = 0, h_ = 0, sizes_ = 0, resumes_ = 0, keys_ = 0;
  std::string key_, mouse_, paste_, focus_, tick_;
};

}  // namespace

int main() {
  Program p(std::make_shared<Demo>());
  auto st = p.Run();
  // An error from Run is printed once Run has returned, and the exit code 1 tells it from a normal
  // quit.
  if (!st) {
    std::fprintf(stderr, "demo: %s\n", st.error().text().c_str());
    return 1;
  }
  return 0;
}
