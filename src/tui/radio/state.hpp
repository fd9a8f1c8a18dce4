// The radio's state as the model holds it: the station list, the volume and what plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

struct radioState {
  std::vector<radioRow> rows{};  // at most 64
  bool loaded = false;           // a list came (saved or fresh), or the board offers no radio
  bool fresh = false;            // a fresh list came; saved ones no longer replace it
  bool failed = false;           // the last fresh load failed while nothing was loaded
  std::string playURL{};         // empty: nothing plays
  std::string name{};            // the playing station
  std::string title{};           // what it says it plays, cleaned; empty while unknown
  int volume = 70;               // 0..100, for the next start
  int applied = 0;               // the volume the playing player was started with
  int64_t gen = 0;               // every start and stop; timers and fetches carry theirs
  int64_t volGen = 0;            // every volume key; only the last key's debounce acts
};

}  // namespace nuvrel::tui
