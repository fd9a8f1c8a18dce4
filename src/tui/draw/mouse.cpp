#include "tui/draw/mouse.hpp"

#include "term/messages.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

bool isMouse(const term::Msg& msg) {
  return msg.is<term::MouseClickMsg>() || msg.is<term::MouseReleaseMsg>() || msg.is<term::MouseWheelMsg>() ||
         msg.is<term::MouseMotionMsg>();
}

term::Cmd handleMouse(Model&, const term::Msg&) { return {}; }

void hoverWatch(Model&) {}

void clearHover(Model&) {}

std::pair<term::Cmd, bool> copyText(Model& m, std::string_view text) {
  const bool worked = m.d.Copy && m.d.Copy(text).has_value();
  return {term::SetClipboard(text), worked};
}

}  // namespace nuvrel::tui
