// The radio as the wiring and other features call it; its state is in state.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_privacy.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

// One station as listed.
struct radioRow {
  std::string Name{};  // cleaned, one line
  std::string Desc{};  // cleaned, one line
  std::string URL{};   // the stream, as sent
  std::string StatusURL{};  // when it is a valid address, else empty
  bool OK = false;          // the stream address may be played
};

// A station list, saved (fresh false) or from the board.
struct radioMsg {
  std::vector<client::RadioStation> list{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool quiet = false;
};

// The cached station list at once, then the fresh one; quiet keeps a failure off the status line.
term::Cmd cmdRadio(Model& m, bool quiet);
void onRadio(Model& m, const radioMsg& msg);
// At most 64 rows, in the order received; a station whose name cleans to nothing is dropped.
std::vector<radioRow> rowRadio(const std::vector<client::RadioStation>& list);
std::pair<term::Cmd, bool> radioUpdate(Model& m, const term::Msg& msg);
// Stops the player and forgets what played.
void radioStop(Model& m);
bool radioHasStations(const Model& m);
bool radioPlaying(const Model& m);
// The stations listed; none before the list comes.
const std::vector<radioRow>& radioStations(Model& m);
// What plays, as the Home rail shows it.
struct radioNow {
  std::string playing{};  // the station playing, empty when none
  std::string title{};    // what it says it plays; empty while unknown
  int at = -1;            // the listed station that plays; -1 when none listed does
  bool known = false;     // the list came or failed to
};
radioNow radioShown(Model& m);
// Plays the listed station k, or stops it ("Stopped <name>.") when it is the one playing.
term::Cmd radioToggle(Model& m, int k);
// "g x": stops what plays and says so, or says nothing plays.
term::Cmd stopRadio(Model& m);

}  // namespace nuvrel::tui
