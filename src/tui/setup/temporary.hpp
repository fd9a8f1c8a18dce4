// Temporary devices: the link job that keeps its key in memory only, the idle sign-out with its
// one-minute warning, the header text, and the record the model keeps (tempState); tempWatch is on the
// face, setup.hpp, where the wiring reaches it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "term/cmd.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::keystore {
class Key;
}

namespace nuvrel::tui {

class Model;
class onboard;

struct tempState {
  std::shared_ptr<keystore::Key> key{};
  int64_t expires = 0;   // Unix milliseconds; 0 when the board gave none
  bool warning = false;  // the one-minute warning shows
  bool armed = false;    // an idle tick is pending
};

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
