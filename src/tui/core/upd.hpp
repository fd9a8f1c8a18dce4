// The update notices as the core calls them: the board's client versions and the self-update's
// result.
#pragma once

#include <string>
#include <utility>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Model;

struct updState {
  bool tooOld = false;
  std::string running, needed;
  std::string site;
  std::string notice;
};

// Compares the board's client versions with this build.
void checkClientVersion(Model& m, const client::BoardInfo& b, bool freshOnline);
// The service refused this client version: recorded so the too-old notice shows.
bool tooOldFromErr(Model& m, const Error& err);
// Claims the self-update's result.
std::pair<term::Cmd, bool> onUpdateMsg(Model& m, const term::Msg& msg);

}  // namespace nuvrel::tui
