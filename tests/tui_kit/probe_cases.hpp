// The moments an offline write's probe may answer in: the form that asked still shows, has closed
// or was replaced by another, and the board is back or still out of reach.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nuvrel::tui::testing {

enum class leftAs { shows, closed, replaced };

struct probeCase {
  std::string what;
  leftAs then;
  bool up;  // the board answers the probe

  // The write goes only for the form still showing; a refusal is that form's, or the status line's.
  bool sends() const { return up && then == leftAs::shows; }
  bool formRefused() const { return !up && then == leftAs::shows; }
};

inline std::vector<probeCase> probeCases() {
  std::vector<probeCase> out;
  for (const bool up : {true, false}) {
    for (const auto& [then, word] : {std::pair{leftAs::shows, "shows"}, std::pair{leftAs::closed, "closed"},
                                     std::pair{leftAs::replaced, "replaced"}}) {
      out.push_back({std::string(word) + (up ? ", back" : ", down"), then, up});
    }
  }
  return out;
}

}  // namespace nuvrel::tui::testing
