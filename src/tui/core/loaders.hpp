// The loading commands: each answers up to twice, the saved copy and then the fresh answer.
#pragma once

#include <cstdint>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// The board document (boardMsg).
term::Cmd cmdBoard(Model& m);
// The zone list and the district list (zonesMsg, districtsMsg).
term::Cmd cmdTaxonomy(Model& m);
term::Cmd cmdDistricts(Model& m);
// One thread (threadMsg).
term::Cmd cmdThread(Model& m, int64_t id);
// The rail's keyed refreshes: "unread", "acts" and "who".
term::Cmd cmdRail(Model& m);

}  // namespace nuvrel::tui
