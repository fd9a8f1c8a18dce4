#include "tui/core/keys.hpp"

#include "term/messages.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

namespace {

// The quit question's answer: "y" or enter quits, anything else clears it.
term::Cmd answerQuit(Model& m, const std::string& name) {
  m.quitAsk = false;
  if (name == "y" || name == "enter") return term::Quit();
  return {};
}

// The form that has the keys: the overlay, else the docked composer.
std::shared_ptr<overlay> keyForm(Model& m) {
  if (m.overlay) return m.overlay;
  if (m.reader && m.reader->dock) return m.reader->dock;
  return nullptr;
}

}  // namespace

term::Cmd back(Model& m) {
  if (m.overlay) {
    m.overlay.reset();
    return {};
  }
  if (m.reader) {
    m.reader.reset();
    m.focus = paneList;
    return {};
  }
  return pop(m);
}

term::Cmd handleKey(Model& m, const term::Key& k) {
  std::string name = k.String();
  if (name == "ctrl+c") return term::Quit();
  if (m.quitAsk) return answerQuit(m, name);
  m.status = {};
  if (auto form = keyForm(m)) {
    if (name == "esc" && stuck(m, form->id())) {
      giveUp(m, form->id());
      return {};
    }
    return form->update(m, term::KeyPressMsg{k});
  }
  if (name == "esc") return back(m);
  if (name == "q" && !textFocus(m)) return quitOrBack(m);
  return {};
}

}  // namespace nuvrel::tui
