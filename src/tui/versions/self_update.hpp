// The update notices as the wiring calls them: the too-old refusal, the self-update and its result,
// the banner line; the board's check of this build is on the face (versions.hpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "tui/versions/update.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::tui {

class Model;
struct paletteCmd;

// Records a refusal of this build with the given minimum (cleaned here).
void setTooOld(Model& m, std::string needed);
// The update banner for the interface's width; "" when there is nothing to announce.
std::string updateBannerLine(const Model& m);
// The too-old screen's keys: its ways out quit, every other key does nothing.
term::Cmd tooOldKey(Model& m, const term::Key& k);
// Starts the self-update the palette's "update" asks for.
term::Cmd runSelfUpdate(Model& m);
// The palette's "update" (with a self-update function) and "dismiss update notice" (while the
// banner shows).
std::vector<paletteCmd> updateCommands(Model& m);
// Claims the self-update's result.
std::pair<term::Cmd, bool> onUpdateMsg(Model& m, const term::Msg& msg);

}  // namespace nuvrel::tui
