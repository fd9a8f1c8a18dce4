// The lines above a district's thread list: its slow mode and the threads moved away from it.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class Theme;
class threadList;

// None for other kinds of list, or when there is nothing to show.
std::vector<std::string> brigadeListLines(const threadList& l, int width, const Theme& th);
// How many of those lines the list drew at the width its last sync recorded; 0 before any sync.
int brigadeRows(Model& m, const threadList& l);

}  // namespace nuvrel::tui
