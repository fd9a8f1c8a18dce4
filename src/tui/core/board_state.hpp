// The board document, the directory of zones and districts, the open thread, boosts and
// subscriptions, folded into the model.
#pragma once

#include <cstdint>
#include <string_view>

#include "term/cmd.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Model;
struct boardMsg;
struct zonesMsg;
struct districtsMsg;
struct threadMsg;
struct subMsg;
struct boostMsg;

term::Cmd onBoard(Model& m, const boardMsg& msg);
void applyBoardLimits(Model& m, const client::BoardInfo& b);
void onZones(Model& m, const zonesMsg& msg);
void onDistricts(Model& m, const districtsMsg& msg);
term::Cmd onThread(Model& m, const threadMsg& msg);
term::Cmd onSub(Model& m, const subMsg& msg);
void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed);
void onBoost(Model& m, const boostMsg& msg);
void applyBoost(Model& m, int64_t id, bool boosted);

}  // namespace nuvrel::tui
