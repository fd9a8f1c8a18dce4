// The radio's state as the model holds it: the station list, the volume and what plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

struct radioState {
  int volume = 70;  // 0..100
  int64_t gen = 0;
  std::string playing{};  // the station playing, empty when none
  std::string playingURL{};
  std::string title{};  // what the playing station says it plays; empty while unknown
  std::vector<radioRow> list{};
  bool listLoaded = false, listFailed = false;
  bool fresh = false;  // a fresh list came; saved ones no longer replace it
};

}  // namespace nuvrel::tui
