// The key path: every key press that reaches the interface, the go-to letters, the screen context
// and the sentences that refuse a key where it does not work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "tui/core/box.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;
class screen;

term::Cmd handleKey(Model& m, const term::Key& k);
// Carries out one binding for the press.
term::Cmd dispatch(Model& m, const binding& b, const term::Key& k);
// The go-to action of one letter; other letters do nothing.
term::Cmd runGoto(Model& m, std::string_view key);
// The one context bit that applies now.
helpCtx context(const Model& m);
// Why the key does not work here; empty when it does.
std::string keyRefusal(const Model& m, keyID id);
// Whether n starts a thread in the context (elsewhere it does something else).
bool nStartsThread(helpCtx c);
// The esc binding: gives up a stuck form, closes the overlay, leaves the reader, or pops.
term::Cmd back(Model& m);

// A state that takes the next key press or paste before anything else does (the splash, the
// screensaver, the welcome card, ...): a command when it took the input, nullopt to let it pass.
// Guards are asked in the order they were registered; the wiring registers them in their order.
using inputGuard = std::optional<term::Cmd> (*)(Model&, const term::Msg&);
void registerInputGuard(inputGuard g);
// The first guard that takes the key press or paste.
std::optional<term::Cmd> guardInput(Model& m, const term::Msg& msg);

// A screen whose context follows its state (a thread list is Home's or a district's) tells it;
// screens of one fixed context are named by type with registerContext instead.
class contextTeller {
 public:
  virtual ~contextTeller() = default;
  virtual helpCtx helpContext() const = 0;
};

// A list that can show another nuvrel of its district (z) says whether it has any, loaded or counted.
class nuvrelSwitcher {
 public:
  virtual ~nuvrelSwitcher() = default;
  virtual bool hasNuvrels(const Model& m) const = 0;
};

// Feature folders name the context of their screen types, and the screens the go-to letters open
// (made on first use, kept in the model); both at program start.
void registerContext(std::type_index screenType, helpCtx c);
using screenMaker = std::function<std::shared_ptr<screen>(Model&)>;
void registerGotoScreen(std::string letter, screenMaker make);
// A go-to action that is not a screen ("y": the member's own profile).
void registerGotoAction(std::string letter, std::function<term::Cmd(Model&)> run);
// Asked before a letter's screen or action: a command when it refuses the letter now.
using gotoGate = std::optional<term::Cmd> (*)(Model&);
void registerGotoGate(std::string letter, gotoGate gate);
// Opens the go-to screen of the letter (made once); "Not available yet." when none is registered.
term::Cmd openGotoScreen(Model& m, std::string_view letter);
// The model's slot for the letter's screen, and what it holds (nullptr for nothing).
Box<screen>& gotoSlot(Model& m, std::string_view letter);
screen* gotoHeld(Model& m, std::string_view letter);
const screen* gotoHeld(const Model& m, std::string_view letter);
// The letter's screen of type T, made empty when the slot holds none.
template <class T>
std::shared_ptr<T> heldOrNew(Model& m, std::string_view letter) {
  auto& slot = gotoSlot(m, letter);
  auto s = std::dynamic_pointer_cast<T>(slot.share());
  if (!s) {
    s = std::make_shared<T>();
    slot = s;
  }
  return s;
}

// A key that acts only where its features take it: in the contexts of where, while when holds (no
// when: always). A key with gates does nothing unless one passes; a key without any always passes.
void registerKeyGate(keyID id, helpCtx where, bool (*when)(const Model&) = nullptr);
// Whether the key acts in the context by its gates; false: the press does nothing.
bool gated(const Model& m, keyID id, helpCtx c);
// A feature takes a key before the screen does (after the gates, before the refusals): a command
// when it took the press. Takers of one key are asked in the order they were registered.
using keyTaker = std::optional<term::Cmd> (*)(Model&, helpCtx);
void registerKeyTaker(keyID id, keyTaker take);

}  // namespace nuvrel::tui
