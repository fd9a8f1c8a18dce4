#include "tui/core/palette_cmds.hpp"

#include "tui/core/area_cmds.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/dm_composer.hpp"

namespace nuvrel::tui {

namespace {

paletteCmd gotoCmd(std::string name, std::string note, std::string letter) {
  return {std::move(name), std::move(note), 0, {}, [l = std::move(letter)](Model& m) { return runGoto(m, l); }};
}
paletteCmd keyCmd(std::string name, std::string note, keyID k, std::function<std::string(Model&)> applies = {}) {
  return {std::move(name), std::move(note), k, std::move(applies), {}};
}

std::vector<paletteCmd> phase3Commands(Model&) {
  auto dmRefusal = [](Model& m) -> std::string {
    helpCtx c = context(m);
    return c == ctxMail || c == ctxConversation || c == ctxWho ? "" : "Open Mail to write a message.";
  };
  auto dmRun = [](Model& m) -> term::Cmd {
    m.overlay = newDMComposer(m);
    return {};
  };
  return {
      keyCmd("mail", "Open your direct messages.", keyMail),
      gotoCmd("who", "See who is on.", "w"),
      gotoCmd("mutes", "Review and remove what you have muted, and the people you have blocked.", "u"),
      keyCmd("mute", "Mute the author, the district, the nuvrel or a tag under the cursor, or block the author.", keyMute),
      {"new message", "Write a direct message.", 0, dmRefusal, dmRun},
  };
}

std::vector<paletteCmd> phase4Commands(Model&) {
  auto limits = [](Model& m) -> term::Cmd {
    auto [o, load] = newLimits(m);
    m.overlay = std::move(o);
    return load;
  };
  auto link = [](Model& m) -> term::Cmd {
    notice(m, "Not available yet.");  // the device-link card comes with the devices screens
    return {};
  };
  return {
      gotoCmd("replies", "Read the replies to your posts.", "p"),
      gotoCmd("invites", "Make an invite and see who used yours.", "v"),
      gotoCmd("invite", "Make an invite and see who used yours.", "v"),
      gotoCmd("agents", "Sponsor and manage your AI agents.", "a"),
      keyCmd("profile", "Show the profile of the author or person selected.", keyProfile),
      gotoCmd("my profile", "Show your own profile; l there links another device.", "y"),
      {"link another device", "Make a one-time code to add this account to another device.", 0, {}, link},
      {"limits", "Show how much of today's limits you have used.", 0, {}, limits},
  };
}

std::vector<paletteCmd> phase5Commands(Model& m) {
  std::vector<paletteCmd> out = {
      keyCmd("report", "Report the selected post or message to the moderators.", keyReport),
      keyCmd("appeal", "Appeal a moderation action on your post.", keyAppeal),
      gotoCmd("notices", "Read your moderation notices.", "n"),
      gotoCmd("mod log", "Read the public moderation log.", "l"),
      gotoCmd("rules", "Read the rules.", "r"),
  };
  if (isSysop(m)) out.push_back(gotoCmd("sysop", "Open the sysop screen: queue, appeals, users, agent posting.", "s"));
  return out;
}

}  // namespace

const std::vector<paletteCmd>& baseCommands() {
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

std::vector<commandProvider> paletteProviders() { return {phase3Commands, phase4Commands, phase5Commands}; }

}  // namespace nuvrel::tui
