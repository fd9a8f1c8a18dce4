// The update notices as the core calls them: the board's client versions, the too-old refusal, the
// self-update and its result, the banner line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Model;
struct paletteCmd;

// Compares the board's client versions with this build.
void checkClientVersion(Model& m, const client::BoardInfo& b, bool freshOnline);
// Records a refusal of this build with the given minimum (cleaned here).
void setTooOld(Model& m, std::string needed);
// The service refused this client version: recorded so the too-old screen shows.
bool tooOldFromErr(Model& m, const Error& err);
// The too-old line to print after the interface; "" while the board accepts this build.
std::string TooOld(const Model& m);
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
