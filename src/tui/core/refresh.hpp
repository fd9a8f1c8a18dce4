// Keyed refreshes of lists and screens.
#pragma once

#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class threadList;

// Asks the keyed refresh of the key ("subs", "unread", "list:12").
term::Cmd refreshKey(Model& m, const std::string& key);
// Reloads the list through its keyed refresh; replace drops the rows first.
term::Cmd refreshList(Model& m, threadList& l, bool replace);

}  // namespace nuvrel::tui
