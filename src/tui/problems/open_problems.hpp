// The road into an open-problems area.
#pragma once

#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// The board's open-problems operations, when the service client offers them.
bool hasOpAPI(Model& m);
// Open problems are on, offered, and the district is one of the board's areas in its zone.
bool isProblemsArea(Model& m, const std::string& zone, const std::string& district);
// Opens the area's open problems; says so when the board has them off.
term::Cmd openProblems(Model& m, const std::string& area);

}  // namespace nuvrel::tui
