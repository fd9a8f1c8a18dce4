// Small fake screens and overlays that offer the mouse abilities, for the routing and hover tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui::testing {

// Plain words as the fakes' lines.
inline styledLine fakeLine(std::string_view text) { return styledLine::measured(std::string(text)); }
inline lines fakeLines(std::initializer_list<std::string_view> texts) {
  lines out;
  for (auto t : texts) out.push_back(fakeLine(t));
  return out;
}

// A list of `n` one-row items drawn from row `top`, a cursor, and a log of the binding ids it got.
class fakeList : public screen, public itemLister {
 public:
  explicit fakeList(int n, int top = 0) : n_(n), top_(top) {}
  std::string name() const override { return "FAKE"; }
  lines view(const drawCtx&, int width, int height) const override {
    lines out(static_cast<size_t>(top_), fakeLine("heading"));
    for (int i = 0; i < n_ && static_cast<int>(out.size()) < height; ++i) {
      out.push_back(textLine(width, (i == cursor ? "> row " : "  row ") + std::to_string(i), {}));
    }
    return out;
  }
  std::vector<std::string> hints(const drawCtx&) const override { return hintTexts; }
  bool capturing() const override { return capture; }
  term::Cmd key(Model&, keyID id, const term::Key&) override {
    keys.push_back(id);
    if (id == keyDown) cursor = std::min(cursor + 1, n_ - 1);
    if (id == keyUp) cursor = std::max(cursor - 1, 0);
    return {};
  }
  term::Cmd typed(Model&, const term::Msg& msg) override {
    if (const auto* k = msg.as<term::KeyPressMsg>(); k && k->code == term::KeyEnter) capture = false;
    ++typedCount;
    return {};
  }
  std::optional<tui::listItems> listItems(const drawCtx&, int, int) const override {
    if (n_ == 0) return std::nullopt;
    tui::listItems li;
    li.top = top_;
    li.rowH = 1;
    li.first = 0;
    li.count = n_;
    li.drawn = n_;
    li.cur = cursor;
    return li;
  }
  bool pickItem(Model&, int i) override {
    if (i == refuse) return false;
    cursor = i;
    return true;
  }

  int cursor = 0;
  int refuse = -1;  // an index whose row is a heading
  bool capture = false;
  int typedCount = 0;
  std::vector<keyID> keys;
  std::vector<std::string> hintTexts{"? help", "↑↓ move", "esc/← back"};

 private:
  int n_, top_;
};

// Opens on one click in the one-pane layout.
class tapList : public fakeList, public tapOpener {
 public:
  using fakeList::fakeList;
};

// Steps its own number of rows per wheel notch.
class stepList : public fakeList, public wheelStepper {
 public:
  stepList(int n, int step) : fakeList(n), step_(step) {}
  int wheelStep(Model&) override { return step_; }

 private:
  int step_;
};

// A list with a button on row 0, columns 0..12.
class buttonList : public fakeList, public buttonScreen {
 public:
  buttonList() : fakeList(3, 1) {}
  std::optional<buttonSpan> button(Model&, int) override { return buttonSpan{0, 0, 12}; }
  term::Cmd pressButton(Model&) override {
    ++pressed;
    return {};
  }
  int pressed = 0;
};

// A screen with no abilities at all.
class plainScreen : public screen {
 public:
  std::string name() const override { return "PLAIN"; }
  lines view(const drawCtx&, int, int) const override { return {fakeLine("plain")}; }
  term::Cmd key(Model&, keyID id, const term::Key&) override {
    keys.push_back(id);
    return {};
  }
  std::vector<keyID> keys;
};

// An overlay that takes clicks, the wheel and hover: it notes what it got and closes after
// `closeAfter` key presses when that is set.
class fakeOverlay : public overlay, public overlayClicker, public overlayWheeler, public areaHoverer {
 public:
  std::string title() const override { return "Fake"; }
  // A title, then a row of words under each of its areas.
  lines view(const drawCtx&, int, int) const override {
    return fakeLines({"fake overlay", "", "  [ Button ]", "", "  field top", "  field end"});
  }
  term::Cmd update(Model& m, const term::Msg& msg) override {
    if (const auto* k = msg.as<term::KeyPressMsg>()) {
      presses.push_back(*k);
      if (closeAfter > 0 && static_cast<int>(presses.size()) >= closeAfter) m.overlay.reset();
    }
    return {};
  }
  term::Cmd click(Model& m, int x, int y, int width, int height) override {
    clicks.push_back({x, y, width, height});
    modAtClick = m.clickMod;
    return {};
  }
  int wheelStep() const override { return step; }
  std::optional<tui::hoverArea> hoverArea(Model&, int x, int y, int, int) override {
    if (y == 2 && x >= 2 && x < 10) return tui::hoverArea{.y0 = 2, .x0 = 2, .x1 = 10, .button = true};
    if (y >= 4 && y < 6) return tui::hoverArea{.y0 = 4, .y1 = 6};
    return std::nullopt;
  }
  struct at {
    int x, y, w, h;
    friend bool operator==(const at&, const at&) = default;
  };
  std::vector<at> clicks;
  std::vector<term::Key> presses;
  uint16_t modAtClick = 0;
  int step = 3;
  int closeAfter = 0;
};

}  // namespace nuvrel::tui::testing
