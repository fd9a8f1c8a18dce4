// The versions subsystem as other features use it: what a board document or a refusal says about
// this build.
#pragma once

#include "base/errors.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Model;

// Compares the board's client versions with this build.
void checkClientVersion(Model& m, const client::BoardInfo& b, bool freshOnline);
// The service refused this client version: recorded so the too-old screen shows.
bool tooOldFromErr(Model& m, const Error& err);
// The board refused this build as too old: the too-old screen covers the interface.
bool refusedTooOld(const Model& m);

}  // namespace nuvrel::tui
