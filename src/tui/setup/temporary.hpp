// Temporary devices: the link job that keeps its key in memory only, the idle sign-out with its
// one-minute warning, and the header text. The record itself (tempState) and tempWatch are in
// setup.hpp, where the core reaches them.
#pragma once

#include <chrono>
#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class onboard;

// The idle tick.
struct tempIdleMsg {};

// Links this device for one use: an ephemeral key, a sign-in, an in-memory cache; nothing is written.
term::Cmd submitTemporary(onboard& f, Model& m);
// ui.temporary_idle_minutes, or 30 minutes when it is 0 or less.
std::chrono::nanoseconds tempIdle(const Model& m);
// Takes the idle tick: the warning a minute before the limit, the sign-out at it.
term::Cmd onTempIdle(Model& m);
// A key press while the warning shows dismisses it and is used up (true).
bool tempKeyPressed(Model& m);
// "TEMPORARY · signs out HH:MM UTC" from 90 columns, "TEMPORARY · HH:MM UTC" below; "" without a
// temporary device.
std::string tempHeader(const Model& m);

}  // namespace nuvrel::tui
