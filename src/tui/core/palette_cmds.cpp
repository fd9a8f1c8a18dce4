/*
 * Builds the base commands in two forms: gotoCmd gives a callback that runs a go-to letter, while
 * keyCmd leaves run empty and names a key whose binding is pressed instead. The refusals read the
 * model passed at each call, so one static list serves whichever screen is on top. They check the
 * key's own refusal first and only then ask the top screen through its ability.
 */
#include "tui/core/palette_cmds.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"

namespace nuvrel::tui {

paletteCmd gotoCmd(std::string name, std::string note, std::string letter) {
  // The letter is moved into the callback, which outlives this call. Key 0 and an empty applies
  // mean that the command names no binding and brings no refusal of its own.
  return {std::move(name), std::move(note), 0, {}, [l = std::move(letter)](Model& m) { return runGoto(m, l); }};
}
paletteCmd keyCmd(std::string name, std::string note, keyID k, std::function<std::string(const Model&)> applies) {
  return {std::move(name), std::move(note), k, std::move(applies), {}};
}

const std::vector<paletteCmd>& baseCommands() {
  // Built once, on the first call, and shared by reference: an entry must not capture anything of
  // one Model.
  static const std::vector<paletteCmd> cmds = {
      gotoCmd("go home", "Open your home feed.", "h"),
      gotoCmd("go browse", "Browse zones and districts.", "b"),
      keyCmd("follow", "Follow, or stop following, the author or person selected.", keyFollow),
      gotoCmd("following", "List the people you follow.", "f"),
      keyCmd("toggle sort", "Switch this list between hot and recent.", keySort),
      keyCmd("new thread", "Start a thread: in this district, or pick a district first.", keyNew),
      keyCmd("reply", "Reply to the selected post.", keyReply),
      keyCmd("boost", "Boost this thread, or remove your boost.", keyBoost),
      keyCmd("nuvrel", "Switch this thread list to another nuvrel of its district.", keyNuvrel, nuvrelRefusal),
      keyCmd("subscribe", "Subscribe to the selected zone, district, nuvrel or subnuvrel.", keySubscribe,
             subscribeRefusal(true)),
      keyCmd("unsubscribe", "Unsubscribe from the selected zone, district, nuvrel or subnuvrel.", keySubscribe,
             subscribeRefusal(false)),
      keyCmd("help", "Show the keys for this screen.", keyHelp),
      gotoCmd("welcome", "Read the welcome again: what this board is and how to get around.", "i"),
      gotoCmd("about", "What this board is, how it is moderated, and how to get around.", "i"),
      keyCmd("quit", "Go back; on Home, quit.", keyQuit),
  };
  return cmds;
}

std::string nuvrelRefusal(const Model& m) {
  if (!keyRefusal(m, keyNuvrel).empty()) return "Open a district's thread list to switch nuvrels.";
  const auto* l = ability<const nuvrelSwitcher>(&top(m));
  // A top screen without the ability is not refused here, since the key's own check above has
  // already passed.
  if (!l || l->hasNuvrels(m)) return {};
  return "This district has no nuvrels.";
}

// Both commands press the same key, so this check alone tells them apart. On a subscribed target,
// want = true is refused and want = false goes through.
std::function<std::string(const Model&)> subscribeRefusal(bool want) {
  return [want](const Model& m) -> std::string {
    if (auto r = keyRefusal(m, keySubscribe); !r.empty()) return r;
    const auto* s = ability<const subscribeTarget>(&top(m));
    if (!s) return "Open Browse to subscribe to a district.";
    subTarget t = s->selectedTarget(m);
    // The target's own refusal comes before the subscribed flag is looked at.
    if (!t.refusal.empty()) return t.refusal;
    if (want && t.subscribed) return "You are already subscribed to " + t.title + ".";
    if (!want && !t.subscribed) return "You are not subscribed to " + t.title + ".";
    return {};
  };
}

}  // namespace nuvrel::tui
