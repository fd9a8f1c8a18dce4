/*
 * Takes a key press through a fixed order of claims until something acts on it, and holds the
 * tables through which other code joins in. handleKey asks the input guards, the quit question,
 * open forms and typing screens before it looks up a binding; dispatch then applies gates, takers
 * and refusals and hands what is left to the focused reader or the top screen. The tables are
 * filled by the register functions, while the state between two presses (quitAsk, pendingG) lives
 * in the model.
 */
#include "tui/core/keys.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "term/messages.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

namespace {

// A function-local static is built on first call, so a registration that runs during static
// initialisation finds its table whatever the order of the source files. The tables below work the
// same way.
std::unordered_map<std::type_index, helpCtx>& contexts() {
  static std::unordered_map<std::type_index, helpCtx> t;
  return t;
}
// std::less<> lets the go-to tables be searched with a string_view, without building a string.
std::map<std::string, screenMaker, std::less<>>& gotoScreens() {
  static std::map<std::string, screenMaker, std::less<>> t;
  return t;
}
std::map<std::string, std::function<term::Cmd(Model&)>, std::less<>>& gotoActions() {
  static std::map<std::string, std::function<term::Cmd(Model&)>, std::less<>> t;
  return t;
}

std::map<std::string, gotoGate, std::less<>>& gotoGates() {
  static std::map<std::string, gotoGate, std::less<>> t;
  return t;
}

std::vector<inputGuard>& inputGuards() {
  static std::vector<inputGuard> t;
  return t;
}

struct keyGate {
  helpCtx where;
  bool (*when)(const Model&);
};
std::unordered_map<int, std::vector<keyGate>>& keyGates() {
  static std::unordered_map<int, std::vector<keyGate>> t;
  return t;
}
std::unordered_map<int, std::vector<keyTaker>>& keyTakers() {
  static std::unordered_map<int, std::vector<keyTaker>> t;
  return t;
}

// The question is over after one press: a key other than y or enter just cancels it and is used
// up, so it does not also act on the screen.
term::Cmd answerQuit(Model& m, const std::string& name) {
  m.quitAsk = false;
  if (name == "y" || name == "enter") return quit(m);
  m.status = {};
  return {};
}

term::Key escPress() {
  term::Key k;
  k.code = term::KeyEscape;
  return k;
}

// "q": the quit question at bare home, else esc.
std::optional<term::Cmd> qRule(Model& m, term::Key& k, std::string& name) {
  // While a go-to letter is awaited or text is being typed, q is left alone and reaches
  // pendingGoto or the text field as a plain letter.
  if (name != "q" || m.pendingG || textFocus(m) || onboarding(m)) return std::nullopt;
  bool readerHolds = m.reader && (m.reader.ability()->dockForm() || m.focus == paneReader);
  if (atHome(m) && !readerHolds) {
    m.quitAsk = true;
    return term::Cmd{};
  }
  // The key and its name change together because later steps read one or the other: escGivesUp
  // tests the name, forms and lookup get the key. Returning nullopt lets handleKey go on as if esc
  // had been pressed.
  k = escPress();
  name = "esc";
  return std::nullopt;
}

// esc gives up a form that has waited past the network limit.
bool escGivesUp(Model& m) {
  // The overlay is tried before the reader's dock form, the same order in which handleKey offers
  // them keys.
  std::shared_ptr<overlay> form = m.overlay.share();
  if (!form && m.reader) form = m.reader.ability()->dockForm();
  if (!form || !stuck(m, form->id())) return false;
  giveUp(m, form->id());
  return true;
}

// pendingG is cleared before the letter is looked up, so an unlisted letter uses up the g as well
// and the press after it is an ordinary one.
term::Cmd pendingGoto(Model& m, const std::string& name) {
  m.pendingG = false;
  for (const auto& g : gotoKeys()) {
    if (g.Key == name) return runGoto(m, name);
  }
  return {};
}

// The stack must not be empty here. The local share keeps the screen alive through its own key
// call, even if that call pops it.
term::Cmd deliver(Model& m, const binding& b, const term::Key& k) {
  if (m.focus == paneReader && m.reader) return m.reader.hold()->key(m, b.ID);
  auto s = m.stack.back().share();
  return s->key(m, b.ID, k);
}

bool refused(Model& m, keyID id) {
  std::string r = keyRefusal(m, id);
  if (r.empty()) return false;
  notice(m, std::move(r));
  return true;
}

// An engaged optional stops the search even when the command inside is empty: that is how a taker
// says it used the press but has nothing to run.
std::optional<term::Cmd> takeKey(Model& m, keyID id, helpCtx c) {
  auto it = keyTakers().find(id);
  if (it == keyTakers().end()) return std::nullopt;
  for (keyTaker take : it->second) {
    if (auto cmd = take(m, c)) return cmd;
  }
  return std::nullopt;
}

}  // namespace

// Written as a list of exceptions: a context bit added later counts as one where n starts a thread
// unless it is named here.
bool nStartsThread(helpCtx c) {
  return (c & (ctxMail | ctxConversation | ctxMutes | ctxAgents | ctxSysop | ctxManageNuvrels | ctxInvites)) == 0;
}

void registerInputGuard(inputGuard g) { inputGuards().push_back(g); }

std::optional<term::Cmd> guardInput(Model& m, const term::Msg& msg) {
  for (inputGuard g : inputGuards()) {
    if (auto taken = g(m, msg)) return taken;
  }
  return std::nullopt;
}

void registerKeyGate(keyID id, helpCtx where, bool (*when)(const Model&)) { keyGates()[id].push_back({where, when}); }

// The gates of one key are alternatives: a single one that matches both the context bit and its
// condition is enough.
bool gated(const Model& m, keyID id, helpCtx c) {
  auto it = keyGates().find(id);
  if (it == keyGates().end()) return true;
  return std::ranges::any_of(it->second,
                             [&](const keyGate& g) { return (c & g.where) != 0 && (!g.when || g.when(m)); });
}

void registerKeyTaker(keyID id, keyTaker take) { keyTakers()[id].push_back(take); }

// A second registration for the same type or letter replaces the first, unlike guards, gates and
// takers, which add up.
void registerContext(std::type_index t, helpCtx c) { contexts()[t] = c; }
void registerGotoScreen(std::string letter, screenMaker make) { gotoScreens()[std::move(letter)] = std::move(make); }
void registerGotoAction(std::string letter, std::function<term::Cmd(Model&)> run) {
  gotoActions()[std::move(letter)] = std::move(run);
}
void registerGotoGate(std::string letter, gotoGate gate) { gotoGates()[std::move(letter)] = gate; }

Box<screen>& gotoSlot(Model& m, std::string_view letter) { return m.gotoScr[std::string(letter)]; }

// Looks up with find, so that asking does not leave an empty slot behind as gotoSlot does.
screen* gotoHeld(Model& m, std::string_view letter) {
  auto it = m.gotoScr.find(std::string(letter));
  return it == m.gotoScr.end() ? nullptr : it->second.get();
}

const screen* gotoHeld(const Model& m, std::string_view letter) {
  auto it = m.gotoScr.find(std::string(letter));
  return it == m.gotoScr.end() ? nullptr : it->second.get();
}

term::Cmd openGotoScreen(Model& m, std::string_view letter) {
  std::string key(letter);
  auto& held = m.gotoScr[key];
  if (!held) {
    auto it = gotoScreens().find(letter);
    if (it == gotoScreens().end()) {
      notice(m, "Not available yet.");
      return {};
    }
    // The made screen stays in its slot, so a later visit to the letter returns to the same object
    // and its state.
    held = it->second(m);
  }
  return goTo(m, held.share());
}

// Removes one layer per call, the topmost first. A stuck form does not get this far by key:
// handleKey lets escGivesUp take the esc before.
term::Cmd back(Model& m) {
  if (m.overlay) {
    m.overlay.reset();
    return {};
  }
  if (m.reader) {
    closeReader(m);
    return {};
  }
  return pop(m);
}

helpCtx context(const Model& m) {
  if (m.focus == paneReader && m.reader) return m.reader.ability()->isConversation() ? ctxConversation : ctxReader;
  const screen& s = top(m);
  if (const auto* t = ability<const contextTeller>(&s)) return t->helpContext();
  // typeid on the reference gives the screen's dynamic type, the one it was registered under. A
  // type nobody registered counts as Home.
  auto it = contexts().find(typeid(s));
  return it == contexts().end() ? ctxHome : it->second;
}

// The binding's own contexts decide first; the switch merely words the refusal. An id without a
// binding also gives the empty string, so it is not refused.
std::string keyRefusal(const Model& m, keyID id) {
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

// h is answered before the gates, so no gate can block the way home. A letter with both an action
// and a screen runs the action.
term::Cmd runGoto(Model& m, std::string_view key) {
  if (key == "h") return goHome(m);
  if (auto g = gotoGates().find(key); g != gotoGates().end()) {
    if (auto refused = g->second(m)) return std::move(*refused);
  }
  if (auto it = gotoActions().find(key); it != gotoActions().end()) return it->second(m);
  // An unlisted letter does nothing; a listed one without a registered screen gets the "Not
  // available yet." notice from openGotoScreen.
  bool listed = std::ranges::any_of(gotoKeys(), [&](const gotoKey& g) { return g.Key == key; });
  return listed ? openGotoScreen(m, key) : term::Cmd{};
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
    // These keys skip the gates and are refused before the takers are asked, so a taker sees them
    // just where the binding acts.
    case keyProfile:
    case keyMute:
    case keyPin:
      if (refused(m, b.ID)) return {};
      if (auto cmd = takeKey(m, b.ID, c)) return std::move(*cmd);
      return deliver(m, b, k);
    default: break;
  }
  // A closed gate drops the press without a notice.
  if (!gated(m, b.ID, c)) return {};
  if (auto cmd = takeKey(m, b.ID, c)) return std::move(*cmd);
  // Here the takers have already been asked, so a feature can use one of these keys in a context
  // where the binding itself would be refused.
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

// The order of the steps is the rule of who owns a press; moving one changes which state can
// swallow a key. ctrl+c comes first so that neither a guard nor a form can hold it back.
term::Cmd handleKey(Model& m, const term::Key& press) {
  term::Key k = press;
  std::string name = keyName(k);
  if (name == "ctrl+c") return quit(m);
  touch(m);  // before a guard takes the press: the key that ends the splash counts too
  if (auto guarded = guardInput(m, term::KeyPressMsg{k})) return std::move(*guarded);
  if (m.quitAsk) return answerQuit(m, name);
  // A notice lasts until the next press that gets here, and is cleared before that press can post
  // its own.
  m.status = {};
  m.headerNote.clear();
  if (auto taken = qRule(m, k, name)) return std::move(*taken);
  if (name == "esc" && escGivesUp(m)) return {};
  if (auto o = m.overlay.share()) return o->update(m, term::KeyPressMsg{k});
  if (m.reader) {
    if (auto dock = m.reader.ability()->dockForm()) return dock->update(m, term::KeyPressMsg{k});
  }
  if (m.focus == paneReader && m.reader && m.reader.ability()->confirming()) {
    // Passes the press as it came, not k, since qRule may have turned a q into esc.
    return m.reader.hold()->confirmKey(m, press);
  }
  // Comes before the go-to letters and bindings, so letters typed into a capturing screen stay
  // text.
  if (auto s = m.stack.back().share(); m.focus == paneList && s->capturing()) return s->typed(m, term::KeyPressMsg{k});
  if (m.pendingG) return pendingGoto(m, name);
  if (const binding* b = lookup(k)) return dispatch(m, *b, k);
  return {};
}

}  // namespace nuvrel::tui
