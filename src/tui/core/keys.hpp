// The key path: every key press that reaches the interface, the go-to letters, the screen context
// and the sentences that refuse a key where it does not work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "tui/core/bindings.hpp"

namespace nuvrel::tui {

class Model;
class screen;

term::Cmd handleKey(Model& m, const term::Key& k);
// Carries out one binding for the press.
term::Cmd dispatch(Model& m, const binding& b, const term::Key& k);
// The go-to action of one letter; other letters do nothing.
term::Cmd runGoto(Model& m, std::string_view key);
// The one context bit that applies now.
helpCtx context(Model& m);
// Why the key does not work here; empty when it does.
std::string keyRefusal(Model& m, keyID id);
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

// Feature folders name the context of their screen types, and the screens the go-to letters open
// (made on first use, kept in the model); both at program start.
void registerContext(std::type_index screenType, helpCtx c);
using screenMaker = std::function<std::shared_ptr<screen>(Model&)>;
void registerGotoScreen(std::string letter, screenMaker make);
// A go-to action that is not a screen ("y": the member's own profile).
void registerGotoAction(std::string letter, std::function<term::Cmd(Model&)> run);

}  // namespace nuvrel::tui
