/*
 * Moves between screens by editing the model's stack, and keeps the reader and the focus in step
 * with each move. A move changes the stack and closes the reader before it calls init or
 * uncovered, so those hooks run on the finished state. The remaining functions read that same
 * state to tell who has the keys and what to call the view. The stack must hold a screen whenever
 * top is called, since it reads the last element unchecked.
 */
#include "tui/core/stack.hpp"

#include <utility>
#include <vector>

#include "base/strutil.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

screen& top(Model& m) { return *m.stack.back(); }

const screen& top(const Model& m) { return *m.stack.back(); }

bool readerHasKeys(const Model& m) { return m.reader && m.focus == paneReader; }

std::shared_ptr<screen> homeScr(Model& m) { return m.homeScreen.share(); }

bool atHome(Model& m) { return !m.overlay && m.stack.size() == 1 && m.stack.front() == m.homeScreen; }

bool onboarding(const Model& m) { return ability<setupForm>(m.overlay.get()) != nullptr; }

namespace {

// The stack becomes [home] plus `more`; reader and overlay closed.
void resetStack(Model& m, std::shared_ptr<screen> more) {
  // Home comes from m.homeScreen rather than from the stack, so it can be put back right after the
  // clear.
  m.stack.clear();
  m.stack.push_back(homeScr(m));
  if (more) m.stack.push_back(std::move(more));
  closeReader(m);
  m.overlay.reset();
}

std::vector<void (*)(Model&)>& beforeQuit() {
  static std::vector<void (*)(Model&)> t;
  return t;
}

}  // namespace

std::shared_ptr<overlay> closeOverlay(Model& m, const overlay* o) {
  std::shared_ptr<overlay> held = m.overlay.share();
  // An overlay that is no longer the open one closes nothing, so a late call cannot shut its
  // successor; the open overlay is still returned.
  if (m.overlay.get() == o) m.overlay.reset();
  return held;
}

void closeReader(Model& m) {
  m.reader.reset();
  m.focus = paneList;
}

term::Cmd push(Model& m, std::shared_ptr<screen> s) {
  // Copied, not moved: s is needed for init below, and holding it keeps the screen alive even if
  // init drops it from the stack.
  m.stack.push_back(s);
  closeReader(m);
  return s->init(m);
}

term::Cmd pop(Model& m) {
  // The last screen stays, which keeps top valid.
  if (m.stack.size() <= 1) return {};
  m.stack.pop_back();
  closeReader(m);
  return top(m).uncovered(m);
}

term::Cmd goHome(Model& m) {
  resetStack(m, nullptr);
  return top(m).init(m);
}

term::Cmd goTo(Model& m, std::shared_ptr<screen> s) {
  resetStack(m, s);
  return s->init(m);
}

// Asked from the outermost cover inwards, first match wins. A docked form therefore reports
// COMPOSER even while the list has the focus.
std::string ScreenName(Model& m) {
  if (m.splash) return "SPLASH";
  if (m.saver) return "SAVER";
  if (m.welcome) return m.welcome.ability()->screenName();
  if (m.overlay) {
    if (auto* n = ability<named>(m.overlay.get())) return n->screenName();
    return strutil::AsciiUpper(m.overlay->title());
  }
  if (m.reader && m.reader.ability()->dockForm()) return "COMPOSER";
  if (m.reader && m.focus == paneReader) return "READER";
  return top(m).name();
}

bool textFocus(const Model& m) {
  // The overlay's answer is final: one without the ability gives false, and a text field beneath
  // it is not consulted.
  if (m.overlay) {
    auto* t = ability<textFocuser>(m.overlay.get());
    return t != nullptr && t->textFocus();
  }
  if (auto dock = m.reader ? m.reader.ability()->dockForm() : nullptr) {
    auto* t = ability<textFocuser>(dock.get());
    return t != nullptr && t->textFocus();
  }
  if (m.focus == paneReader) return false;
  auto* t = ability<textFocuser>(&top(m));
  return t != nullptr && t->textFocus();
}

term::Cmd quitOrBack(Model& m) {
  // A reader that is merely open at home, with no docked form and the list in focus, does not
  // prevent the quit question.
  bool readerFocused = readerHasKeys(m);
  bool docked = m.reader && m.reader.ability()->dockForm();
  if (atHome(m) && !docked && !readerFocused) {
    m.quitAsk = true;
    return {};
  }
  return back(m);
}

void registerBeforeQuit(void (*fn)(Model&)) { beforeQuit().push_back(fn); }

term::Cmd quit(Model& m) {
  for (auto* fn : beforeQuit()) fn(m);
  // The stream ends with the interface, not seconds later when Shutdown comes round to it.
  if (m.liveCancel) m.liveCancel();
  return term::Quit();
}

}  // namespace nuvrel::tui
