// The splash's, the screensaver's and the colour theme's state as the model holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

struct splashState {
  int64_t id = 0;
  int64_t frame = 0;    // 12 a second
  bool reduce = false;  // one still picture, no ticks
};
struct saverState {
  int64_t frame = 0;
};

// The theme in use, the terminal's colour answers and the Omarchy watch. Interface thread only.
struct themeState {
  bool init = false;
  bool mono = false;     // colour is off
  std::string session;   // the theme chosen for this run; empty until one is set or tried
  std::string cur;       // the name the theme in use resolved to
  int64_t gen = 0;       // one more on every theme change
  TermColors term;       // the terminal's colours as answered
  bool termSeen = false; // an answer arrived since the current query
  bool asked = false;    // a query is out; answers count only then
  int64_t waitGen = 0;   // the current 150 ms wait
  bool done = false;     // the current wait is over
  std::string omSig;     // the Omarchy signature last seen
  bool omPolling = false;
  Report report;
  TermColors applied;  // the terminal colours of the last rebuild
  bool appliedOK = false;
  std::vector<std::string> warnings;
};

}  // namespace nuvrel::tui
