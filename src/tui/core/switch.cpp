#include "tui/core/switch.hpp"

#include <typeindex>
#include <unordered_map>
#include <utility>

#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/core/view.hpp"
#include "tui/core/writes.hpp"
#include "tui/core/mouse.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/conversation.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reader.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/on_delete.hpp"
#include "tui/writing/here.hpp"

namespace nuvrel::tui {

term::Cmd join(std::vector<term::Cmd> cmds) { return term::Batch(std::move(cmds)); }

namespace {

using handler = term::Cmd (*)(Model&, const term::Msg&);

// One row of the switch: the message type T goes to Fn, which takes its fields and may return no
// command at all.
template <class T, auto Fn>
term::Cmd row(Model& m, const term::Msg& msg) {
  const T& v = *msg.as<T>();
  if constexpr (std::is_void_v<decltype(Fn(m, v))>) {
    Fn(m, v);
    return {};
  } else {
    return Fn(m, v);
  }
}

void onWindowSize(Model& m, const term::WindowSizeMsg& s) {
  m.w = s.width;
  m.h = s.height;
}

term::Cmd onKey(Model& m, const term::KeyPressMsg& k) {
  bool typing = textFocus(m);
  term::Cmd c = handleKey(m, k);
  if (typing || textFocus(m)) clearHover(m);
  return c;
}

void onAnimTick(Model& m, const animTickMsg&) {
  m.animRunning = false;
  if (!animActive(m)) return;
  ++m.animFrame;
  if (m.saver) ++m.saver->frame;
}

void onIdleTick(Model& m, const idleMsg&) { onIdle(m); }

term::Cmd onTempIdleMsg(Model& m, const tempIdleMsg&) { return onTempIdle(m); }

term::Cmd onFocus(Model& m, const term::FocusMsg&) {
  m.blurred = false;
  return themeOnFocus(m);
}

void onBlur(Model& m, const term::BlurMsg&) {
  m.blurred = true;
  clearHover(m);
}

term::Cmd onPaste(Model& m, const term::PasteMsg& p) {
  if (m.splash) {
    endSplash(m);
    return {};
  }
  touch(m);
  if (m.saver) {
    m.saver.reset();
    return {};
  }
  if (m.welcome) return {};
  if (m.overlay) return m.overlay->update(m, p);
  if (m.reader && m.reader->dock) return m.reader->dock->update(m, p);
  if (m.focus == paneList && top(m).capturing()) return top(m).typed(m, p);
  return {};
}

// The messages the switch handles itself or hands to one handler.
const std::unordered_map<std::type_index, handler>& switchTable() {
  static const std::unordered_map<std::type_index, handler> table = {
      {typeid(term::WindowSizeMsg), &row<term::WindowSizeMsg, onWindowSize>},
      {typeid(term::KeyPressMsg), &row<term::KeyPressMsg, onKey>},
      {typeid(splashTickMsg), &row<splashTickMsg, onSplash>},
      {typeid(animTickMsg), &row<animTickMsg, onAnimTick>},
      {typeid(idleMsg), &row<idleMsg, onIdleTick>},
      {typeid(term::FocusMsg), &row<term::FocusMsg, onFocus>},
      {typeid(term::BlurMsg), &row<term::BlurMsg, onBlur>},
      {typeid(term::PasteMsg), &row<term::PasteMsg, onPaste>},
      {typeid(boardMsg), &row<boardMsg, onBoard>},
      {typeid(zonesMsg), &row<zonesMsg, onZones>},
      {typeid(districtsMsg), &row<districtsMsg, onDistricts>},
      {typeid(threadMsg), &row<threadMsg, onThread>},
      {typeid(convMsg), &row<convMsg, onConv>},
      {typeid(convOlderMsg), &row<convOlderMsg, onConvOlder>},
      {typeid(composeDoneMsg), &row<composeDoneMsg, onComposeDone>},
      {typeid(boostMsg), &row<boostMsg, onBoost>},
      {typeid(deleteMsg), &row<deleteMsg, onDelete>},
      {typeid(hiddenMsg), &row<hiddenMsg, onHidden>},
      {typeid(rulesMsg), &row<rulesMsg, onRules>},
      {typeid(noticesMsg), &row<noticesMsg, onNotices>},
      {typeid(subMsg), &row<subMsg, onSub>},
      {typeid(subsMsg), &row<subsMsg, onSubs>},
      {typeid(probeMsg), &row<probeMsg, onProbe>},
      {typeid(presenceMsg), &row<presenceMsg, onPresence>},
      {typeid(unreadMsg), &row<unreadMsg, onUnread>},
      {typeid(actsMsg), &row<actsMsg, onActs>},
      {typeid(refreshedMsg), &row<refreshedMsg, onRefreshed>},
      {typeid(liveStateMsg), &row<liveStateMsg, onLiveStateMsg>},
      {typeid(liveEventMsg), &row<liveEventMsg, onLiveEventMsg>},
      {typeid(liveEndedMsg), &row<liveEndedMsg, onLiveEnded>},
      {typeid(liveRunMsg), &row<liveRunMsg, onLiveRunMsg>},
      {typeid(readFlushMsg), &row<readFlushMsg, onReadFlush>},
      {typeid(readDoneMsg), &row<readDoneMsg, onReadDone>},
      {typeid(signOutMsg), &row<signOutMsg, onSignOut>},
      {typeid(tempIdleMsg), &row<tempIdleMsg, onTempIdleMsg>},
  };
  return table;
}

using claimer = msgClaimer;

// What the features registered: filled once at start-up, read-only after.
std::unordered_map<std::type_index, msgHandler>& handlers() {
  static std::unordered_map<std::type_index, msgHandler> t;
  return t;
}
std::vector<msgClaimer>& claimers() {
  static std::vector<msgClaimer> t;
  return t;
}

// The changed-terms card opens once, when nothing else covers the screen.
void termsWatch(Model& m) {
  if (!m.terms || m.terms->shown || !m.terms->board || !m.terms->meKnown) return;
  if (m.terms->acked == *m.terms->board) return;
  bool covered = m.welcome || m.splash || m.overlay || m.saver || (m.upd && m.upd->tooOld) || m.welcomeWait;
  if (covered || (m.agentOfferPending && !m.d.NoWelcome)) return;
  m.terms->shown = true;
  m.welcome.emplace().terms = true;
}

bool homeWide(Model& m) { return computeGeometry(m).homeWide; }

}  // namespace

void registerHandler(std::type_index t, msgHandler h) { handlers()[t] = h; }

void registerClaimer(msgClaimer c) { claimers().push_back(c); }

term::Cmd broadcast(Model& m, const term::Msg& msg) {
  std::vector<term::Cmd> cmds;
  // A screen may change the stack while it handles the message: walk a copy.
  auto screens = m.stack;
  for (const auto& s : screens) cmds.push_back(s->update(m, msg));
  if (auto o = m.overlay) cmds.push_back(o->update(m, msg));
  return join(std::move(cmds));
}

term::Cmd update(Model& m, const term::Msg& msg) {
  for (claimer c : {&onThemeMsg, &onUpdateMsg}) {
    if (auto [cmd, claimed] = c(m, msg); claimed) return cmd;
  }
  if (msg.type() != nullptr) {
    const auto& table = switchTable();
    if (auto it = table.find(*msg.type()); it != table.end()) return it->second(m, msg);
    if (auto it = handlers().find(*msg.type()); it != handlers().end()) return it->second(m, msg);
  }
  if (isMouse(msg)) return handleMouse(m, msg);
  for (claimer c : {&radioUpdate, &subnuvrelUpdate, &subFindUpdate}) {
    if (auto [cmd, claimed] = c(m, msg); claimed) return cmd;
  }
  for (claimer c : claimers()) {
    if (auto [cmd, claimed] = c(m, msg); claimed) return cmd;
  }
  if (const auto* sd = msg.as<subDetailMsg>(); sd && !m.pendingSub.empty() && sd->slug == m.pendingSub) {
    return onPendingSub(m, *sd);
  }
  if (const auto* v = msg.as<vocabMsg>(); v && !v->err) noteNuvrels(m, v->d);
  return broadcast(m, msg);
}

term::Cmd Model::Update(const term::Msg& msg) {
  Model& m = *this;
  bool wide = homeWide(m);
  std::vector<term::Cmd> cmds{update(m, msg)};
  cmds.push_back(slideWatch(m, wide));
  termsWatch(m);
  watchBusy(m);
  noteLastDistrict(m);
  sync(m);
  hoverWatch(m);
  for (auto* watch : {&readWatch, &bannerWatch, &animWatch, &idleWatch, &tempWatch}) cmds.push_back(watch(m));
  return join(std::move(cmds));
}

void sync(Model& m) {
  if (!m.reader) m.focus = paneList;
  m.geo = computeGeometry(m);
  const geometry& g = m.geo;
  if (g.tier == Tier::TooSmall) return;
  if (g.listW > 0) top(m).sync(m, g.listW, g.stripInList ? g.bodyH - 1 : g.bodyH);
  if (m.reader && g.readerW > 0) m.reader->sync(m, g.readerW, g.bodyH);
}

}  // namespace nuvrel::tui
