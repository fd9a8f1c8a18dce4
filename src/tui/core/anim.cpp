/*
 * Derives the band mode, the animation time and whether to tick from settings and model state. The
 * animRunning flag keeps a second tick from being armed, and must be cleared elsewhere before
 * animWatch can arm another.
 */
#include "tui/core/anim.hpp"

#include <chrono>

#include "client/records_messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

std::string bandMode(const Model& m) {
  const auto& ui = m.d.Config.UI;
  if (ui.Band == "off") return "off";
  if (ui.Band == "static" || ui.ReduceMotion) return "static";
  return "on";
}

// Frame 8 gives 1.0, as eight ticks of 125 ms make a second.
double animT(const drawCtx& dc) { return bandMode(dc.m) == "on" ? 0.125 * static_cast<double>(dc.clockFrame()) : 3; }

bool animActive(const Model& m) {
  const auto& ui = m.d.Config.UI;
  if ((m.blurred && ui.PauseOnBlur) || ui.ReduceMotion || m.geo.tier == Tier::TooSmall) return false;
  // Tested before splash, text focus and band mode, so the saver moves even with the band off.
  if (m.saver) return true;
  if (m.splash || textFocus(m)) return false;
  bool on = bandMode(m) == "on";
  if (on && (m.geo.bandRows > 0 || m.geo.mastRows > 0)) return true;
  if (!on) return false;
  // The replies mark moves: during the attention burst, and while replies wait unread.
  if (m.rattn.end > 0 && m.animFrame < m.rattn.end) return true;
  return m.unread && m.unread->RepliesUnread > 0;
}

term::Cmd animWatch(Model& m) {
  if (m.animRunning || !animActive(m)) return {};
  m.animRunning = true;
  return tick(m, 125ms, [](auto) -> term::Msg { return animTickMsg{}; });
}

}  // namespace nuvrel::tui
