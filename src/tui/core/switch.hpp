// The message switch. The switch knows no feature: each feature registers, once at start-up, the
// handlers of the messages it owns and the claimers that look at messages before they are broadcast.
#pragma once

#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// None entries dropped; none left gives none, one is returned alone, more become one batch.
term::Cmd join(std::vector<term::Cmd> cmds);

// The handler of one message type.
using msgHandler = term::Cmd (*)(Model&, const term::Msg&);
// A handler that may take any message: (command, claimed).
using msgClaimer = std::pair<term::Cmd, bool> (*)(Model&, const term::Msg&);

// Registers the handler of the messages of type t; one handler per type. For a message the base
// handles too (focus), the base's part runs first, then the feature's.
void registerHandler(std::type_index t, msgHandler h);
// When a claimer is asked: before any handler (it may take messages the base handles), or after the
// handlers and the mouse, before the message is broadcast.
enum class claimStage { first, last };
// Registers a claimer; the claimers of a stage are asked in the order they were registered.
void registerClaimer(msgClaimer c, claimStage when = claimStage::last);

// Fn (Model&, const T&) as the handler of T; Fn may return no command.
template <class T, auto Fn>
term::Cmd handlerOf(Model& m, const term::Msg& msg) {
  const T& v = *msg.as<T>();
  if constexpr (std::is_void_v<decltype(Fn(m, v))>) {
    Fn(m, v);
    return {};
  } else {
    return Fn(m, v);
  }
}

// Registers Fn (Model&, const T&) as the handler of T.
template <class T, auto Fn>
void handle() {
  registerHandler(typeid(T), &handlerOf<T, Fn>);
}

// The switch: routes one message to its handler, else broadcasts it.
term::Cmd update(Model& m, const term::Msg& msg);
// Every screen on the stack, bottom first, then the overlay; never the reader.
term::Cmd broadcast(Model& m, const term::Msg& msg);
// Lays out the frame and sizes the top screen and the reader.
void sync(Model& m);

}  // namespace nuvrel::tui
