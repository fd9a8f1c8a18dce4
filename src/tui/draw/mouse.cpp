#include "tui/draw/mouse.hpp"

#include "term/messages.hpp"

namespace nuvrel::tui {

bool isMouse(const term::Msg& msg) {
  return msg.is<term::MouseClickMsg>() || msg.is<term::MouseReleaseMsg>() || msg.is<term::MouseWheelMsg>() ||
         msg.is<term::MouseMotionMsg>();
}

term::Cmd handleMouse(Model&, const term::Msg&) { return {}; }

void hoverWatch(Model&) {}

void clearHover(Model&) {}

}  // namespace nuvrel::tui
