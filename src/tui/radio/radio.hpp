// The radio as the core calls it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace nuvrel::tui {

class Model;

struct radioState {
  int volume = 70;  // 0..100
  int64_t gen = 0;
  int64_t stations = 0;   // stations listed
  std::string playing{};  // the station playing, empty when none
  std::string playingURL{};
  std::string title{};  // what the playing station says it plays; empty while unknown
  struct station {
    std::string name{}, url{};
    bool playable = true;
  };
  std::vector<station> list{};
  bool listLoaded = false, listFailed = false;
};

struct radioMsg {
  bool quiet = false;
  Error err{};
};

// The cached station list at once, then the fresh one.
term::Cmd cmdRadio(Model& m, bool quiet);
std::pair<term::Cmd, bool> radioUpdate(Model& m, const term::Msg& msg);
// Stops the player and forgets what played.
void radioStop(Model& m);
bool radioHasStations(Model& m);
bool radioPlaying(Model& m);
// Plays the listed station k, or stops it when it is the one playing.
term::Cmd radioToggle(Model& m, int k);
// "g x": stops what plays and says so, or says nothing plays.
term::Cmd stopRadio(Model& m);

}  // namespace nuvrel::tui
