/*
 * Starts the in-client screensaver after a quiet spell and draws it. idleWatch puts out one timer
 * at a time, marked by idleArmed; when it fires, onIdle clears the mark and starts the saver if
 * the quiet time is reached and saverAllowed agrees, and otherwise leaves it to a later idleWatch
 * to arm again. While m.saver is set, saverLines derives the picture from its frame count.
 */
#include "tui/themes/idle.hpp"

#include "client/live.hpp"
#include "client/records_messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/saverframe.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

std::chrono::minutes saverDelay(const Model& m) {
  const auto& ui = m.d.Config.UI;
  if (ui.ReduceMotion || ui.ScreensaverMinutes <= 0) return 0min;
  return std::chrono::minutes(ui.ScreensaverMinutes);
}

bool saverAllowed(Model& m) {
  if (m.splash || m.overlay || m.pendingG || m.quitAsk || m.geo.tier == Tier::TooSmall) return false;
  if (m.reader && (docked(m) || m.reader.ability()->confirming())) return false;
  if (!m.stack.empty() && m.stack.back()->capturing()) return false;
  return !(m.focus == paneList && !topPrompt(drawCtx(m)).empty());
}

std::string saverStatus(const Model& m) {
  std::vector<std::string> parts;
  if (m.unread && m.unread->DMUnread > 0) parts.push_back("mail " + std::to_string(m.unread->DMUnread));
  if (m.live && m.liveStatus == client::LiveStatus::Reconnecting) {
    parts.emplace_back("reconnecting…");
  } else if ((m.live && m.liveStatus == client::LiveStatus::Offline) || m.offline) {
    parts.emplace_back("offline");
  }
  return joinNonEmpty(parts, "  ·  ");
}

lines saverLines(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  // A frame stands for an eighth of a second, so frame 8 is drawn at t = 1.
  const double t = 0.125 * static_cast<double>(m.saver ? m.saver->frame : 0);
  std::vector<std::string> rows = saverFrame(wordmarkName(m), w, h, saverStatus(m), t, 20, modelTheme(m));
  // saverFrame gives no rows when w or h is below 1; the resize still makes h of them.
  rows.resize(static_cast<size_t>(std::max(h, 0)));
  return paintedLines(std::move(rows), w);
}

term::Cmd idleWatch(Model& m) {
  const auto d = saverDelay(m);
  if (d == 0min || m.idleArmed || m.saver || m.splash || m.w <= 0) return {};
  auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(d - (now(m.d) - m.lastInput));
  // The delay has already run out when saverAllowed held the saver off, so look again in 15
  // seconds rather than at once.
  if (wait <= wait.zero()) wait = 15s;
  m.idleArmed = true;
  return tick(m, wait, [](auto) -> term::Msg { return idleMsg{}; });
}

void onIdle(Model& m) {
  m.idleArmed = false;
  const auto d = saverDelay(m);
  if (d == 0min || m.saver || m.splash) return;
  // The timer is not restarted by input, so the quiet time is measured again: with a 5 minute
  // delay and a key at minute 3, it fires after only 2 quiet minutes and nothing starts.
  if (now(m.d) - m.lastInput >= d && saverAllowed(m)) m.saver.emplace(saverState{});
}

}  // namespace nuvrel::tui
