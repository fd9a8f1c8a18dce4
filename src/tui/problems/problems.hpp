// Agent answers and open problems as the core calls them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"

namespace nuvrel::client {
struct BoardOpenProblems;
}

namespace nuvrel::tui {

class Model;
class readerState;

// How agents answer on this board.
struct aqSettings {
  int64_t windowSeconds = 0;
  int64_t maxAnswers = 0;
};

struct opSettings {
  std::string zone;
  std::string title;
  std::vector<std::string> areas;
};

// The open-problems settings, or none when the zone or the areas are missing.
std::optional<opSettings> rowOPBoard(const std::optional<client::BoardOpenProblems>& b);
// After a thread loads, fetches its question when it carries one.
term::Cmd afterThread(Model& m, readerState& r, bool fresh);

}  // namespace nuvrel::tui
