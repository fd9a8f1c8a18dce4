// The versions subsystem as other features use it: what a board document or a refusal says about
// this build.
#pragma once

#include <memory>
#include <string>

#include "base/errors.hpp"

namespace nuvrel::client {
struct BoardInfo;
}
namespace nuvrel::term {
class Model;
}

namespace nuvrel::tui {

class Model;
class Theme;

// Compares the board's client versions with this build.
void checkClientVersion(Model& m, const client::BoardInfo& b, bool freshOnline);
// The service refused this client version: recorded so the too-old screen shows.
bool tooOldFromErr(Model& m, const Error& err);
// The board refused this build as too old: the too-old screen covers the interface.
bool refusedTooOld(const Model& m);
// The too-old line to print after the interface; "" while the board accepts this build.
std::string TooOld(const Model& m);
// The too-old screen as a program of its own, for a refusal at sign-in; TooOldLine: the line to
// print once it has ended ("" for any other model).
std::shared_ptr<term::Model> NewTooOldScreen(const Theme& theme, std::string current, std::string needed);
std::string TooOldLine(const term::Model& screen);

}  // namespace nuvrel::tui
