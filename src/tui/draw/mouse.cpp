#include "tui/draw/mouse.hpp"

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"

namespace nuvrel::tui {

bool isMouse(const term::Msg& msg) {
  return msg.is<term::MouseClickMsg>() || msg.is<term::MouseReleaseMsg>() || msg.is<term::MouseWheelMsg>() ||
         msg.is<term::MouseMotionMsg>();
}

// Least routing until the full one lands: a left click over an overlay that takes clicks, in the
// overlay's own lines (the body starts under the one header row).
term::Cmd handleMouse(Model& m, const term::Msg& msg) {
  const auto* c = msg.as<term::MouseClickMsg>();
  if (!m.d.Config.UI.Mouse || !c || c->button != term::MouseButton::Left || !m.overlay) return {};
  auto* clicker = ability<overlayClicker>(m.overlay.get());
  if (!clicker) return {};
  return clicker->click(m, c->x, c->y - 1, m.w, layoutBody(m).bodyH);
}

void hoverWatch(Model&) {}

void clearHover(Model&) {}

}  // namespace nuvrel::tui
