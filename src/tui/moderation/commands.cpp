/*
 * Builds the palette entries for moderation on each call, so the list follows the member's current
 * role.
 */
#include "tui/moderation/commands.hpp"

#include "tui/core/palette_cmds.hpp"
#include "tui/moderation/state.hpp"

namespace nuvrel::tui {

std::vector<paletteCmd> phase5Commands(Model& m) {
  std::vector<paletteCmd> out = {
      keyCmd("report", "Report the selected post or message to the moderators.", keyReport),
      keyCmd("appeal", "Appeal a moderation action on your post.", keyAppeal),
      gotoCmd("notices", "Read your moderation notices.", "n"),
      gotoCmd("mod log", "Read the public moderation log.", "l"),
      gotoCmd("rules", "Read the rules.", "r"),
  };
  // The role comes from the moderation state; until that holds "sysop" this entry is left out and
  // the rest still work.
  if (isSysop(m)) out.push_back(gotoCmd("sysop", "Open the sysop screen: queue, appeals, users, agent posting.", "s"));
  return out;
}

}  // namespace nuvrel::tui
