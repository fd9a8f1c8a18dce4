/*
 * Routes each message to its handlers and brings the visible panes to their size. update tries
 * first-stage claimers, then the handler tables keyed by message type, the mouse, last-stage
 * claimers, and finally a broadcast to the stacked screens and the overlay. Features join in
 * through registerHandler and registerClaimer, whose tables live here beside the base's own. sync
 * is a separate step that derives the geometry from the model and passes it on.
 */
#include "tui/core/switch.hpp"

#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "term/messages.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"

namespace nuvrel::tui {

term::Cmd join(std::vector<term::Cmd> cmds) { return term::Batch(std::move(cmds)); }

namespace {

// Only records the size; the layout follows when sync computes the geometry.
void onWindowSize(Model& m, const term::WindowSizeMsg& s) {
  m.w = s.width;
  m.h = s.height;
}

term::Cmd onKey(Model& m, const term::KeyPressMsg& k) {
  // Sampled before the key and again after it, since the key may open or close a text field; the
  // hover is cleared in both cases.
  bool typing = textFocus(m);
  term::Cmd c = handleKey(m, k);
  if (typing || textFocus(m)) clearHover(m);
  return c;
}

// The themes follow with what a regained focus wakes.
void onFocus(Model& m, const term::FocusMsg&) { m.blurred = false; }

void onBlur(Model& m, const term::BlurMsg&) {
  m.blurred = true;
  clearHover(m);
}

term::Cmd onPaste(Model& m, const term::PasteMsg& p) {
  touch(m);
  // The paste goes to one taker at most: the guard, the overlay, the docked form whatever the
  // focus, then a capturing top screen. With none of these it is dropped.
  if (auto taken = guardInput(m, p)) return std::move(*taken);
  if (auto o = m.overlay.share()) return o->update(m, p);
  if (auto dock = m.reader ? m.reader.ability()->dockForm() : nullptr) return dock->update(m, p);
  if (auto s = m.stack.back().share(); m.focus == paneList && s->capturing()) return s->typed(m, p);
  return {};
}

// The base's own messages.
const std::unordered_map<std::type_index, msgHandler>& switchTable() {
  static const std::unordered_map<std::type_index, msgHandler> table = {
      {typeid(term::WindowSizeMsg), &handlerOf<term::WindowSizeMsg, onWindowSize>},
      {typeid(term::KeyPressMsg), &handlerOf<term::KeyPressMsg, onKey>},
      {typeid(term::FocusMsg), &handlerOf<term::FocusMsg, onFocus>},
      {typeid(term::BlurMsg), &handlerOf<term::BlurMsg, onBlur>},
      {typeid(term::PasteMsg), &handlerOf<term::PasteMsg, onPaste>},
      {typeid(boardMsg), &handlerOf<boardMsg, onBoard>},
      {typeid(zonesMsg), &handlerOf<zonesMsg, onZones>},
      {typeid(districtsMsg), &handlerOf<districtsMsg, onDistricts>},
      {typeid(boostMsg), &handlerOf<boostMsg, onBoost>},
      {typeid(probeMsg), &handlerOf<probeMsg, onProbe>},
      {typeid(presenceMsg), &handlerOf<presenceMsg, onPresence>},
      {typeid(unreadMsg), &handlerOf<unreadMsg, onUnread>},
      {typeid(actsMsg), &handlerOf<actsMsg, onActs>},
      {typeid(refreshedMsg), &handlerOf<refreshedMsg, onRefreshed>},
      {typeid(refreshDueMsg), &handlerOf<refreshDueMsg, onRefreshDue>},
      {typeid(liveStateMsg), &handlerOf<liveStateMsg, onLiveStateMsg>},
      {typeid(liveEventMsg), &handlerOf<liveEventMsg, onLiveEventMsg>},
      {typeid(liveEndedMsg), &handlerOf<liveEndedMsg, onLiveEnded>},
      {typeid(liveRunMsg), &handlerOf<liveRunMsg, onLiveRunMsg>},
      {typeid(readFlushMsg), &handlerOf<readFlushMsg, onReadFlush>},
      {typeid(readDoneMsg), &handlerOf<readDoneMsg, onReadDone>},
  };
  return table;
}

// What the features registered: filled once at start-up, read-only after.
std::unordered_map<std::type_index, msgHandler>& handlers() {
  // Keyed by type, so each message type has room for one feature handler beside the base's own.
  static std::unordered_map<std::type_index, msgHandler> t;
  return t;
}
std::vector<msgClaimer>& claimers(claimStage when) {
  static std::vector<msgClaimer> first, last;
  return when == claimStage::first ? first : last;
}

// The first claimer of the stage that takes the message.
std::optional<term::Cmd> claim(Model& m, const term::Msg& msg, claimStage when) {
  for (msgClaimer c : claimers(when)) {
    // Claimers are asked in the order registered. The command of one that declines is discarded,
    // so a claimer must return its work only together with claimed set.
    if (auto [cmd, claimed] = c(m, msg); claimed) return std::move(cmd);
  }
  return std::nullopt;
}

}  // namespace

// Registering a type twice replaces the earlier handler, whereas claimers add up.
void registerHandler(std::type_index t, msgHandler h) { handlers()[t] = h; }

void registerClaimer(msgClaimer c, claimStage when) { claimers(when).push_back(c); }

term::Cmd broadcast(Model& m, const term::Msg& msg) {
  std::vector<term::Cmd> cmds;
  // A screen may change the stack while it handles the message: walk a copy.
  std::vector<std::shared_ptr<screen>> screens;
  for (auto& s : m.stack) screens.push_back(s.share());
  for (const auto& s : screens) cmds.push_back(s->update(m, msg));
  // Read after the screens have run: an overlay one of them just opened also gets the message, and
  // one just closed does not.
  if (auto o = m.overlay.share()) cmds.push_back(o->update(m, msg));
  return join(std::move(cmds));
}

term::Cmd update(Model& m, const term::Msg& msg) {
  if (auto cmd = claim(m, msg, claimStage::first)) return std::move(*cmd);
  // A message without a type cannot be looked up, so it skips both tables and goes on to the later
  // stages.
  if (msg.type() != nullptr) {
    const auto& table = switchTable();
    auto own = table.find(*msg.type());
    // This iterator is used after the base handler has run, so handlers must not register others
    // while a message is handled: an insertion that rehashes the map would invalidate it.
    auto feature = handlers().find(*msg.type());
    if (own != table.end()) {
      // The base goes first, so a feature handling the same type sees the model already updated,
      // for instance m.w and m.h after a resize. Both commands are kept.
      term::Cmd cmd = own->second(m, msg);
      return feature == handlers().end() ? cmd : join({std::move(cmd), feature->second(m, msg)});
    }
    // A type found in either table ends here and does not reach the last-stage claimers or the
    // broadcast.
    if (feature != handlers().end()) return feature->second(m, msg);
  }
  if (isMouse(msg)) return handleMouse(m, msg);
  if (auto cmd = claim(m, msg, claimStage::last)) return std::move(*cmd);
  return broadcast(m, msg);
}

void sync(Model& m) {
  // Corrected before the geometry is computed, so that the focus does not name a reader that is
  // gone.
  if (!m.reader) m.focus = paneList;
  m.geo = computeGeometry(m);
  const geometry& g = m.geo;
  // An overlay covers every pane: they are brought to their size and data when they show again,
  // not on each key the overlay takes.
  if (g.tier == Tier::TooSmall || m.overlay) return;
  // A strip drawn in the list column takes one row from the list: a bodyH of 20 leaves 19. A pane
  // of zero width is not synced. The screen is called through a bare reference, so its sync must
  // not pop it.
  if (g.listW > 0) top(m).sync(m, g.listW, g.stripInList ? g.bodyH - 1 : g.bodyH);
  if (m.reader && g.readerW > 0) m.reader.ability()->sync(m, g.readerW, g.bodyH);
}

}  // namespace nuvrel::tui
