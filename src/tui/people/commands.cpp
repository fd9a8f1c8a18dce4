#include "tui/people/commands.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette_cmds.hpp"
#include "tui/core/status.hpp"
#include "tui/setup/setup.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

std::vector<paletteCmd> phase3Commands(Model&) {
  auto dmRefusal = [](const Model& m) -> std::string {
    helpCtx c = context(m);
    return c == ctxMail || c == ctxConversation || c == ctxWho ? "" : "Open Mail to write a message.";
  };
  auto dmRun = [](Model& m) -> term::Cmd {
    openDMComposer(m);
    return {};
  };
  return {
      keyCmd("mail", "Open your direct messages.", keyMail),
      gotoCmd("who", "See who is on.", "w"),
      gotoCmd("mutes", "Review and remove what you have muted, and the people you have blocked.", "u"),
      keyCmd("mute", "Mute the author, the district, the nuvrel or a tag under the cursor, or block the author.",
             keyMute),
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
    openLinkConfirm(m, nullptr);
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

}  // namespace nuvrel::tui
