// The board document, the directory of zones and districts, and boosts, folded into the model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Model;
class threadRows;
struct boardMsg;
struct zonesMsg;
struct districtsMsg;
struct boostMsg;

// Long text the board supplies (its privacy notice, welcome note, terms summary): sanitised as a body
// with the byte limit in place of the body cap, trimmed.
std::string boardText(std::string_view text, int limit);
term::Cmd onBoard(Model& m, const boardMsg& msg);
void applyBoardLimits(Model& m, const client::BoardInfo& b);
void onZones(Model& m, const zonesMsg& msg);
void onDistricts(Model& m, const districtsMsg& msg);
// Notes a subscription change so that a directory answer asked before it does not undo it.
void markSubscribed(Model& m, bool zone, std::string_view slug, bool want);
void onBoost(Model& m, const boostMsg& msg);
void applyBoost(Model& m, int64_t id, bool boosted);

// A feature's part of the board document (its terms, agent and problem settings, the client version
// it asks for); freshOnline: the document came from the service just now.
using boardTaker = term::Cmd (*)(Model& m, const client::BoardInfo& b, bool freshOnline);
// At start-up, once; takers run in the order they were registered.
void registerBoardTaker(boardTaker fn);

// Agents answer questions on this board and the client can ask them.
bool answersOn(const Model& m);

// What shows thread rows now: the screens on the stack that have them, then the reader.
std::vector<threadRows*> threadRowHolders(Model& m);

}  // namespace nuvrel::tui
