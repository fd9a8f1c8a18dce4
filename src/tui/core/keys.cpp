#include "tui/core/keys.hpp"

#include <map>
#include <unordered_map>
#include <vector>

#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/select_modifier.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/start_thread.hpp"

namespace nuvrel::tui {

namespace {

std::unordered_map<std::type_index, helpCtx>& contexts() {
  static std::unordered_map<std::type_index, helpCtx> t = {
      {typeid(nuvrelList), ctxNuvrels},
      {typeid(browse), ctxBrowse},
  };
  return t;
}
std::map<std::string, screenMaker, std::less<>>& gotoScreens() {
  static std::map<std::string, screenMaker, std::less<>> t;
  return t;
}
std::map<std::string, std::function<term::Cmd(Model&)>, std::less<>>& gotoActions() {
  static std::map<std::string, std::function<term::Cmd(Model&)>, std::less<>> t;
  return t;
}

std::vector<inputGuard>& guards() {
  static std::vector<inputGuard> t;
  return t;
}

// The go-to letters that open a screen of their own.
constexpr std::string_view screenLetters = "aflmnoprsuvw";

term::Cmd answerQuit(Model& m, const std::string& name) {
  m.quitAsk = false;
  if (name == "y" || name == "enter") return term::Quit();
  m.status = {};
  return {};
}

// The states that take every key; the first that is up takes the press.
std::optional<term::Cmd> modalKey(Model& m, const std::string& name) {
  if (m.splash) {
    endSplash(m);
    return term::Cmd{};
  }
  touch(m);
  if (tempKeyPressed(m)) return term::Cmd{};
  if (m.saver) {
    m.saver.reset();
    return term::Cmd{};
  }
  if (m.welcome) {
    m.welcome.reset();
    return term::Cmd{};
  }
  if (m.quitAsk) return answerQuit(m, name);
  return std::nullopt;
}

term::Key escPress() {
  term::Key k;
  k.code = term::KeyEscape;
  return k;
}

// "q": the quit question at bare home, else esc.
std::optional<term::Cmd> qRule(Model& m, term::Key& k, std::string& name) {
  if (name != "q" || m.pendingG || textFocus(m) || onboarding(m)) return std::nullopt;
  bool readerHolds = m.reader && (m.reader->dock || m.focus == paneReader);
  if (atHome(m) && !readerHolds) {
    m.quitAsk = true;
    return term::Cmd{};
  }
  k = escPress();
  name = "esc";
  return std::nullopt;
}

// esc gives up a form that has waited past the network limit.
bool escGivesUp(Model& m) {
  std::shared_ptr<overlay> form = m.overlay;
  if (!form && m.reader && m.reader->dock) form = m.reader->dock;
  if (!form || !stuck(m, form->id())) return false;
  giveUp(m, form->id());
  return true;
}

term::Cmd pendingGoto(Model& m, const std::string& name) {
  m.pendingG = false;
  for (const auto& g : gotoKeys()) {
    if (g.Key == name) return runGoto(m, name);
  }
  return {};
}

term::Cmd deliver(Model& m, const binding& b, const term::Key& k) {
  if (m.focus == paneReader && m.reader) return m.reader->key(m, b.ID);
  return top(m).key(m, b.ID, k);
}

bool refused(Model& m, keyID id) {
  std::string r = keyRefusal(m, id);
  if (r.empty()) return false;
  notice(m, std::move(r));
  return true;
}

// Keys that act only where their feature is: false means the press does nothing.
bool gated(Model& m, keyID id, helpCtx c) {
  switch (id) {
    case keyVolumeUp:
    case keyVolumeDown: return c == ctxRadio;
    case keyCopy: return c == ctxRadio || c == ctxInvites;
    case keyAct:
      return c == ctxSysop || c == ctxNuvrels || c == ctxAgents || c == ctxThreadList || (c == ctxReader && isSysop(m));
    case keyTab: return c == ctxSysop || (c == ctxHome && m.hp);
    case keyFeed: return c == ctxHome && m.hp;
    default: return true;
  }
}

term::Cmd showGotoScreen(Model& m, std::string_view letter) {
  std::string key(letter);
  auto& held = m.gotoScr[key];
  if (!held) {
    auto it = gotoScreens().find(letter);
    if (it == gotoScreens().end()) {
      notice(m, "Not available yet.");
      return {};
    }
    held = it->second(m);
  }
  return goTo(m, held);
}

term::Cmd stopRadio(Model& m) {
  if (!radioPlaying(m)) {
    notice(m, "The radio is not playing.");
    return {};
  }
  std::string name = m.rad->playing;
  radioStop(m);
  notice(m, "Stopped " + name + ".");
  return {};
}

}  // namespace

bool nStartsThread(helpCtx c) {
  return (c & (ctxMail | ctxConversation | ctxMutes | ctxAgents | ctxSysop | ctxManageNuvrels | ctxInvites)) == 0;
}

void registerInputGuard(inputGuard g) { guards().push_back(g); }

std::optional<term::Cmd> guardInput(Model& m, const term::Msg& msg) {
  for (inputGuard g : guards()) {
    if (auto taken = g(m, msg)) return taken;
  }
  return std::nullopt;
}

void registerContext(std::type_index t, helpCtx c) { contexts()[t] = c; }
void registerGotoScreen(std::string letter, screenMaker make) { gotoScreens()[std::move(letter)] = std::move(make); }
void registerGotoAction(std::string letter, std::function<term::Cmd(Model&)> run) {
  gotoActions()[std::move(letter)] = std::move(run);
}

term::Cmd back(Model& m) {
  if (m.overlay) {
    m.overlay.reset();
    return {};
  }
  if (m.reader) {
    m.reader.reset();
    m.focus = paneList;
    return {};
  }
  return pop(m);
}

helpCtx context(Model& m) {
  if (m.focus == paneReader && m.reader) return m.reader->conv ? ctxConversation : ctxReader;
  screen& s = top(m);
  if (auto* l = dynamic_cast<threadList*>(&s)) return l->kind == listDistrict ? ctxThreadList : ctxHome;
  auto it = contexts().find(typeid(s));
  return it == contexts().end() ? ctxHome : it->second;
}

std::string keyRefusal(Model& m, keyID id) {
  const binding* b = bindingByID(id);
  if (!b || b->acts(context(m))) return {};
  switch (id) {
    case keySort: return "Open a thread list to change its sort.";
    case keySubscribe: return "Open Browse to subscribe to a district.";
    case keyBoost: return "Open a thread first to boost it.";
    case keyNew: return "Open Home, Browse or a district to start a thread; n does something else on this screen.";
    case keyReply:
    case keyEdit:
    case keyHide: return "Open a thread first.";
    case keyRotate: return "Open Agents (g a) to replace an agent's token.";
    case keyProfile:
      return "There is nobody to show a profile for here. Open a thread list, a thread, Mail, Who or Agents first.";
    case keyAppeal: return "Select a hidden post of yours in a thread, or open Notices (g n), to appeal.";
    case keyMute: return "There is nothing to mute here. Open a thread list, a thread, Mail or Who first.";
    case keyReport: return "Open a thread or a conversation first, then select the post or message to report.";
    case keyFollow: return "There is nobody to follow here. Open a thread list, a thread, Who or Following first.";
    case keyPin: return "Open a thread, or select one in a district's list, to pin it.";
    default: return "That does not work on this screen.";
  }
}

term::Cmd runGoto(Model& m, std::string_view key) {
  if (key == "h") return goHome(m);
  if (key == "b") return goBrowse(m);
  if (key == "i") {
    m.welcome.emplace();
    return {};
  }
  if (key == "x") return stopRadio(m);
  if (key == "s" && !isSysop(m)) {
    notice(m, "Not available.");
    return cmdMe(m);
  }
  if (key.size() == 1 && screenLetters.find(key) != std::string_view::npos) return showGotoScreen(m, key);
  if (auto it = gotoActions().find(key); it != gotoActions().end()) return it->second(m);
  if (key == "y") return openMyProfile(m);
  return {};
}

term::Cmd dispatch(Model& m, const binding& b, const term::Key& k) {
  if (b.Reserved) {
    notice(m, "Not available yet.");
    return {};
  }
  helpCtx c = context(m);
  switch (b.ID) {
    case keyGo: m.pendingG = true; return {};
    case keyQuit: return quitOrBack(m);
    case keyMail: return runGoto(m, "m");
    case keyPalette: m.overlay = newPalette(m); return {};
    case keyHelp: m.overlay = newHelp(m); return {};
    case keyMouse: setMouse(m, !m.d.Config.UI.Mouse); return {};
    case keyBug:
      if (m.focus == paneReader && m.reader) {
        notice(m, "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a bug.");
        return {};
      }
      return deliver(m, b, k);
    case keyProfile:
    case keyMute:
    case keyPin:
      if (refused(m, b.ID)) return {};
      return deliver(m, b, k);
    default: break;
  }
  if (!gated(m, b.ID, c)) return {};
  if (b.ID == keyNew && nStartsThread(c)) return startThread(m);
  switch (b.ID) {
    case keyNew:
    case keyReply:
    case keyEdit:
    case keyHide:
    case keyRotate:
    case keyAppeal:
    case keyReport:
    case keyFollow:
      if (refused(m, b.ID)) return {};
      break;
    default: break;
  }
  return deliver(m, b, k);
}

term::Cmd handleKey(Model& m, const term::Key& press) {
  term::Key k = press;
  std::string name = keyName(k);
  if (name == "ctrl+c") return term::Quit();
  if (m.upd && m.upd->tooOld) return tooOldKey(m, k);
  if (auto taken = modalKey(m, name)) return std::move(*taken);
  m.status = {};
  m.headerNote.clear();
  if (auto taken = qRule(m, k, name)) return std::move(*taken);
  if (name == "esc" && escGivesUp(m)) return {};
  if (m.overlay) return m.overlay->update(m, term::KeyPressMsg{k});
  if (m.reader && m.reader->dock) return m.reader->dock->update(m, term::KeyPressMsg{k});
  if (m.focus == paneReader && m.reader && m.reader->confirm) return m.reader->confirmKey(m, press);
  if (m.focus == paneList && top(m).capturing()) return top(m).typed(m, term::KeyPressMsg{k});
  if (m.pendingG) return pendingGoto(m, name);
  if (const binding* b = lookup(k)) return dispatch(m, *b, k);
  return {};
}

}  // namespace nuvrel::tui
